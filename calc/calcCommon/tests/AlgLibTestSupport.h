/*
 * Gives the tests wrappers that release library records and streams at scope end, plus helpers for
 * whole files, captured output, planes and little-endian words. The wrappers start with zeroed
 * records, which a test then fills through the library. Pass them by reference: a copy would
 * release the same memory again.
 */
#pragma once

#include "alg_lib.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdio.h>

#include <functional>
#include <string>

namespace algtest {

/* Records released at scope end. */
struct Frame {
    algVIDEO_FRAME_S f{};
    ~Frame() { ALG_LIB_FreeYuvMem(&f); }
    algVIDEO_FRAME_S *operator->() { return &f; }
    algVIDEO_FRAME_S *get() { return &f; }
};

struct Raw {
    algRAW_FRAME_S f{};
    ~Raw() { ALG_LIB_FreeRawMem(&f); }
    algRAW_FRAME_S *operator->() { return &f; }
    algRAW_FRAME_S *get() { return &f; }
};

struct Bitmap {
    algBITMAP_S b{};
    ~Bitmap() { ALG_LIB_BMP_Destory(&b); }
    algBITMAP_S *operator->() { return &b; }
    algBITMAP_S *get() { return &b; }
};

struct File {
    FILE *fp = nullptr;
    File(const QString &path, const char *mode) { ALG_LIB_FOPEN(&fp, QFile::encodeName(path).constData(), mode); }
    ~File() { close(); }
    // Clearing fp lets the destructor run after an explicit close without closing twice.
    void close()
    {
        if (fp != nullptr)
            fclose(fp);
        fp = nullptr;
    }
};

inline QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

/* Standard output printed while fn runs. */
inline std::string CaptureStdout(const std::function<void()> &fn)
{
    // Flushes first, so text buffered earlier doesn't end up in the capture.
    fflush(stdout);
    testing::internal::CaptureStdout();
    fn();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

inline size_t Count(const std::string &text, const std::string &part)
{
    // Matches don't overlap: "aa" occurs twice in "aaaa". The part must not be empty.
    size_t n = 0;
    for (size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + part.size()))
        ++n;
    return n;
}

template <typename T>
T *Plane(const algVIDEO_FRAME_S *f, int plane)
{
    return static_cast<T *>(ALG_LIB_GetAddr(f, static_cast<uint32_t>(plane)));
}

/* Fills the visible samples of a plane with value(x, y). */
template <typename T>
void FillPlane(algVIDEO_FRAME_S *f, int plane, uint32_t w, uint32_t h, const std::function<uint32_t(uint32_t, uint32_t)> &value)
{
    // Starts at the first visible sample, past any margins; the stride counts samples, not bytes.
    T *base = Plane<T>(f, plane);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            base[y * f->u32Stride[plane] + x] = static_cast<T>(value(x, y));
}

inline uint32_t Le16(const QByteArray &b, int at)
{
    // The casts stop a byte such as 0xFF from being sign-extended.
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8;
}

inline uint32_t Le32(const QByteArray &b, int at)
{
    return Le16(b, at) | Le16(b, at + 2) << 16;
}

} // namespace algtest
