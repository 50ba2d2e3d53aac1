#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <deque>
#include <vector>

// The band as a waterfall, time running to the right and pitch upwards, with a pitch scale on the
// left and a time scale below; beside it, at each signal's pitch, one line with what the signal has
// sent so far. A click on a line (or on the waterfall at a signal's pitch) chooses that signal; from
// the keyboard, Up and Down pick the signal above or below (told to a screen reader) and Enter or
// Space chooses it.
class WaterfallView : public QWidget
{
    Q_OBJECT

public:
    struct Lane
    {
        int id = 0;
        double hz = 0;
        QString text;
        bool active = true;
        std::vector<bool> unsure {};   // per character of the text: the decoder was not sure of it
    };
    enum class Palette { Night, Grey, Green };

    explicit WaterfallView(QWidget* parent = nullptr);

    // The bins of the rows to come (their lowest pitch and width) and how often a row comes.
    void setBand(double firstHz, double binHz, size_t bins, double rowSeconds);
    void clear();
    // Rows of levels over the noise floor (dB), oldest first.
    void appendRows(const std::vector<std::vector<float>>& rows);
    void setLanes(std::vector<Lane> lanes);
    const std::vector<Lane>& lanes() const { return m_lanes; }
    // The signal picked with the keyboard; 0 for none.
    int pickedLane() const { return m_picked; }

    void setPixelsPerSecond(double pixels);
    void setPalette(Palette palette);
    // The time at the waterfall's right edge; following, it stays at the newest row.
    void setViewEnd(double seconds);
    void setFollowing(bool following);
    double viewEnd() const { return m_viewEnd; }
    double visibleSeconds() const;
    double totalSeconds() const { return static_cast<double>(m_rows.size()) * m_columnSeconds; }

    // Where a pitch lies (widget y) and where the lines begin (widget x).
    int yOfPitch(double hz) const;
    int lanesLeft() const;

signals:
    void laneChosen(int id);
    void viewMoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QRect waterfallRect() const;
    QColor colour(float db) const;
    const Lane* lane(int id) const;
    // Picks the nearest signal above (+1) or below (-1) the picked one and tells its pitch and text.
    void pick(int direction);

    double m_firstHz = 200;
    double m_binHz = 16;
    size_t m_bins = 0;
    double m_rowSeconds = 0.016;
    double m_columnSeconds = 0.064;   // rows are kept at this pace (the loudest of the rows in it)
    size_t m_rowsPerColumn = 4;
    size_t m_inColumn = 0;
    std::vector<float> m_column;
    std::deque<std::vector<uint8_t>> m_rows;   // a quarter dB a step
    std::vector<Lane> m_lanes;
    double m_pixelsPerSecond = 10;
    Palette m_palette = Palette::Night;
    double m_viewEnd = 0;
    bool m_following = true;
    int m_picked = 0;
};
