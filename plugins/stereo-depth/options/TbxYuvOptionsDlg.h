#pragma once

#include "toolkit/TbxYUVData.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QDialogButtonBox;
class QLineEdit;

namespace TbxStereoDepth {

// Asks how a YUV frame file is laid out and edits the caller's head in place: width and height as
// soon as they are edited or picked (even when the dialog is cancelled later), bit depth, pixel
// format and video format on an accepted OK. The caller keeps the head alive while the dialog runs.
class TbxYuvOptionsDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr quint32 MIN_SIDE = 120;
    static constexpr quint32 MAX_SIDE = 8192;

    TbxYuvOptionsDlg(QWidget *parent, const QString &path, TbxYUVData::YUVHead *head);

private slots:
    void OnEdWidthEditingFinished();
    void OnEdHeightEditingFinished();
    void OnCbResolutionCurrentIndexChanged(int index);
    void OnButtonBoxAccepted();

private:
    void BuildForm();
    // The edit's number clamped to the side limits, shown again and returned.
    // The edit's number held within the sides, into side and shown; false with a warning naming
    // the field when the text is no number (side kept and shown).
    bool TakeSide(QLineEdit *edit, const char *name, quint32 &side);

    TbxYUVData::YUVHead *m_head = nullptr;
    QString m_path;
    QLineEdit *edFilePathShow = nullptr;
    QLineEdit *edWidth = nullptr;
    QLineEdit *edHeight = nullptr;
    QComboBox *cbResolution = nullptr;
    QComboBox *cbBitWidth = nullptr;
    QComboBox *cbPixelType = nullptr;
    QComboBox *cbVideoType = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
};

} // namespace TbxStereoDepth
