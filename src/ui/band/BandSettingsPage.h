#pragma once

#include <QDialog>
#include <QWidget>

#include "core/band/BandConditions.h"

class QCheckBox;
class QComboBox;
class QDialog;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;

// The page of band conditions: on or off, a preset, and each condition. Choosing a preset fills the
// fields; changing a field shows "Vlastní" (custom).
class BandSettingsPage : public QWidget
{
public:
    explicit BandSettingsPage(QWidget* parent = nullptr);

    void Show(const BandConditions& c);
    BandConditions Conditions() const;
    // Texts in the current language.
    void Retranslate();

private:
    void PresetChosen();
    void FieldChanged();
    void UpdateEnabled();

    QCheckBox* m_enabled;
    QComboBox* m_preset;
    QDoubleSpinBox* m_snr;
    QSpinBox* m_bandwidth;
    QDoubleSpinBox* m_qsbDepth;
    QDoubleSpinBox* m_qsbRate;
    QDoubleSpinBox* m_flutterDepth;
    QDoubleSpinBox* m_flutterRate;
    QSpinBox* m_qrmStations;
    QDoubleSpinBox* m_qrmLevel;
    QDoubleSpinBox* m_qrnRate;
    QDoubleSpinBox* m_qrnLevel;
    QDoubleSpinBox* m_chirp;
    QCheckBox* m_clicks;
    QList<QLabel*> m_labels;
    bool m_filling = false;
};

// The band conditions in a dialog of their own: stored when it is accepted.
class BandSettingsDialog : public QDialog
{
public:
    explicit BandSettingsDialog(QWidget* parent);
    void accept() override;

private:
    BandSettingsPage* m_page;
};

// Adds the button "buttonPasmo" to the settings dialog's sound page: it opens the band conditions'
// dialog. The settings dialog's defaults turn the conditions off.
void AddBandSettingsPage(QDialog* settings);
