#pragma once

#include <QWidget>

// What the listening hears: a level bar (green, red near full scale), a lamp lit while the key is
// down, and the tone and speed found.
class UkazatelPoslechu : public QWidget
{
public:
    explicit UkazatelPoslechu(QWidget* parent = nullptr);

    void Nastav(float level, bool keyDown, double toneHz, double wpm);
    float Uroven() const { return m_level; }
    bool Klic() const { return m_keyDown; }

    QSize sizeHint() const override { return {210, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    float m_level = 0;
    bool m_keyDown = false;
    double m_toneHz = 0;
    double m_wpm = 0;
};
