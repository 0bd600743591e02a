#pragma once

#include <QString>
#include <QtGlobal>

namespace TbxStereoDepth {

// One data set as its INI file describes it: the frame sizes before (Wb x Hb) and after (W x H)
// correction and the paths of the seven frame files, in slot order.
struct TbxDpuDataSet {
    static constexpr int FILES = 7;

    qint32 beforeWidth = 0;
    qint32 beforeHeight = 0;
    qint32 afterWidth = 0;
    qint32 afterHeight = 0;
    QString beforeCorrectionLeft;
    QString beforeCorrectionRight;
    QString afterCorrectionLeft;
    QString afterCorrectionRight;
    QString disp;
    QString conf;
    QString depth;

    // The path of slot 0 to 6; empty outside.
    QString Path(int slot) const;
    void SetPath(int slot, const QString &path);
    // The INI key and the file name part of slot 0 to 6.
    static QString NamePart(int slot);
    // The bytes the file of slot 0 to 6 holds: Wb x Hb, Wb x Hb, W x H, W x H, 2 W H, W H / 2, 2 W H.
    quint64 ExpectedBytes(int slot) const;

private:
    const QString *PathField(int slot) const;
};

} // namespace TbxStereoDepth
