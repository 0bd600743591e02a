#pragma once

#include "ColorSampleUnit.h"

#include <QDialog>
#include <QImage>
#include <QRect>

#include <memory>

namespace Ui {
class CCMColorAnalysisDlg;
}

// How well the corrected chart image reproduces the colour checker: the 24 patches of the
// corrected image, placed once by the user, are sampled on the pool and compared with the
// reference colours in one of five modes, drawn by the Lab comparison and correction graphs.
// The colour matrix page owns it and hands it every corrected image and sampling result.
class CCMColorAnalysisDlg : public QDialog
{
    Q_OBJECT

public:
    static const QStringList ModeNames; // "CIE1976", "CIE2000", "RGB", "CIE1976_BT2020", "CIE2000_BT2020"

    explicit CCMColorAnalysisDlg(QWidget *parent = nullptr);
    ~CCMColorAnalysisDlg() override;

    // A corrected image is shown: asks for the chart placement (the first time, or with
    // keep false) and samples the image's patches. While a sampling runs the new one
    // waits until that one is delivered.
    void PrepareAnalysis(bool keep);
    // A sampling ended: the record's results are evaluated and drawn.
    void UpdateColorSample(COLOR_SAMPLE_UNIT_S &record);

    int GetMode() const { return m_mode; }
    bool IsPlacementChosen() const { return m_placementChosen; }
    bool IsSampling() const { return m_sampling; }
    const COLOR_SAMPLE_UNIT_S &GetRecord() const { return m_record; }

public slots:
    void OnModeChanged(int index);

private:
    bool ChoosePlacement();
    void StartSampling();

    std::unique_ptr<Ui::CCMColorAnalysisDlg> m_ui;
    int m_mode = 0;
    QImage m_image;
    bool m_placementChosen = false;
    QRect m_placement[ColorBase::CC_PATCH_NUM];
    COLOR_SAMPLE_UNIT_S m_record;
    bool m_sampling = false;
    bool m_samplingDeferred = false;
};
