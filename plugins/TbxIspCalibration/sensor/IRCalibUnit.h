#pragma once

#include <QString>
#include <QtGlobal>

class TbxCalibRaw;

// One RGB-IR RAW pair of the 24-patch chart: the RAW with IR (no IR-cut filter) and the
// RAW without IR, their patch means per channel and the fitted 3 x 4 matrix in thousandths.
class IRCalibUnit
{
public:
    static constexpr int PatchCount = 24;
    static constexpr int ChannelCount = 4; // R, G, B, IR
    static constexpr int MatrixRows = 3;
    static constexpr int MatrixColumns = 4;
    static constexpr int MatrixSize = MatrixRows * MatrixColumns;

    // The matrix (rows output R, G, B; columns input R, G, B, IR) with its calibrated flag.
    struct Result
    {
        qint32 matrix[MatrixSize] = {};
        bool calibrated = false;
    };

    IRCalibUnit(TbxCalibRaw *withIr, TbxCalibRaw *withoutIr);

    TbxCalibRaw *GetWithIrRaw() const { return m_withIr; }
    TbxCalibRaw *GetWithoutIrRaw() const { return m_withoutIr; }
    const Result &GetResult() const { return m_result; }
    Result &GetResult() { return m_result; }
    // Channel-major tables: entry channel x 24 + patch, patch means above black over 4095.
    const float *GetComponentsWithIr() const { return m_withIrComponents; }
    const float *GetComponentsWithoutIr() const { return m_withoutIrComponents; }

    // The patch means of both RAWs from their chart patches 0 .. 23; false with error when a
    // RAW's samples do not have the size of the RAW with IR or the library refuses a frame.
    bool ComputeComponentValues(QString *error = nullptr);
    // The two RAWs change places; matrix, flag and tables stay.
    void SwapRaws();

private:
    TbxCalibRaw *m_withIr;    // borrowed from the RAW list
    TbxCalibRaw *m_withoutIr; // borrowed from the RAW list
    Result m_result;
    float m_withIrComponents[ChannelCount * PatchCount] = {};
    float m_withoutIrComponents[ChannelCount * PatchCount] = {};
};
