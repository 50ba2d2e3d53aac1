#pragma once

#include <QDialog>
#include <QHash>
#include <QPixmap>
#include <memory>

class QPainter;
class SpeedControls;
class StationPage;
class QRect;

namespace Ui
{
class NastaveniForm;
}

// The settings dialog. It works on NastaveniProgramu directly: showing copies the fields into the
// controls, accepting copies them back; it keeps no copy of its own.
class TNastaveniForm : public QDialog
{
    Q_OBJECT

public:
    explicit TNastaveniForm(QWidget* parent = nullptr);
    ~TNastaveniForm() override;

    void Zobraz(QObject* Sender);
    void Skryj(QObject* Sender);
    // Sender trackRychlost or spinDelkaTecky moves the other one; nullptr only refreshes the read-out.
    void ZmenaRychlosti(QObject* Sender);
    void ObnovitPuvodniNastaveni(QObject* Sender);
    void NovyNeboUpravitJazyk(QObject* Sender);
    // Draws one entry of listJazyky: flag from jazyky/<name>.bmp, the name 30 px right of the left edge.
    void VyberJazykuKresli(QPainter* painter, const QRect& rect, int index, bool selected);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void NaplnSeznamJazyku();

    std::unique_ptr<Ui::NastaveniForm> m_ui;
    SpeedControls* m_rychlostWpm = nullptr;   // WPM and Farnsworth under the speed read-out
    StationPage* m_stanice = nullptr;         // the Station page: key line, key input, keyer server
    QHash<QString, QPixmap> m_vlajky;  // flags by file name, read once per showing
};
