#pragma once

#include "stats/TbxRawStatDlg.h"

#include <QDialog>

class ImageViewer;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace TbxFrame {

class RawDataGraph;

// The whole frame: the RAW agent's grey picture or the YUV reader's converted one, zoomable and
// movable, the image position under the mouse and, for RAW frames, the pixel values around it and
// the statistics of a drawn rectangle; the YUV conversion's colour standard and range.
class RawYuvMergePage : public QDialog
{
    Q_OBJECT

public:
    explicit RawYuvMergePage(QWidget *parent = nullptr);
    ~RawYuvMergePage() override;

    void Refresh();
    void SetYuvMode(bool yuv);
    bool IsYuvMode() const { return m_yuvMode; }

    RawDataGraph *Graph() const { return m_graph; }
    // The messages of the stored settings that were no numbers (read at construction); empty when none.
    const QString &SettingsError() const { return m_settingsError; }
    ImageViewer *Viewer() const { return m_viewer; }
    TbxRawStatDlg &StatDialog() { return m_statDlg; }

private slots:
    void OnImageMouseMove(int x, int y);
    void OnImageScale();
    void OnSelectStatROI();
    void on_cbMergeRange_currentIndexChanged(int index);
    void on_edMergeZoom_editingFinished();
    void on_btnMergeZoomOut_clicked();
    void on_btnMergeZoomIn_clicked();
    void on_btnMergePoseReset_clicked();
    void on_btnMergeAllReset_clicked();
    void on_cbYuvColorGamut_currentIndexChanged(int index);
    void on_cbYuvNominalRange_currentIndexChanged(int index);

private:
    void SetupUi();
    void InitControls();
    void ConnectViewer();
    void UpdateZoomText();
    void ReconvertYuv();

    RawDataGraph *m_graph = nullptr;
    ImageViewer *m_viewer = nullptr;
    TbxRawStatDlg m_statDlg;
    bool m_yuvMode = false;
    QLineEdit *m_edZoom = nullptr;
    QComboBox *m_cbRange = nullptr;
    QLabel *m_labMouse = nullptr;
    QComboBox *m_cbGamut = nullptr;
    QComboBox *m_cbNominal = nullptr;
    QString m_settingsError;
};

} // namespace TbxFrame
