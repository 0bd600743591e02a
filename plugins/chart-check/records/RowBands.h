#pragma once

#include "util/TbxBlockingMap.h"

#include <QThreadPool>

#include <algorithm>
#include <vector>

// The results of band(first, last) over bands of the rows top ... bottom - 1 of a picture, in
// band order: in parallel on the global thread pool (the caller taking part) when the rows hold
// enough pixels to outweigh the hand-over, otherwise one band on the caller.
template <typename Result, typename Band>
std::vector<Result> MapRowBands(int top, int bottom, qint64 rowPixels, Band band)
{
    constexpr qint64 kBandPixels = qint64{1} << 17;
    const int rows = std::max(0, bottom - top);
    const int threads = std::max(1, QThreadPool::globalInstance()->maxThreadCount());
    const int bands = static_cast<int>(std::min<qint64>({qint64{threads} * 4, rowPixels * rows / kBandPixels, rows}));
    if (threads == 1 || bands < 2)
        return {band(top, bottom)};
    std::vector<Result> results(static_cast<size_t>(bands));
    std::vector<int> indices(static_cast<size_t>(bands));
    for (int k = 0; k < bands; ++k)
        indices[static_cast<size_t>(k)] = k;
    TbxBlockingMap(indices, [&](int k) {
        results[static_cast<size_t>(k)] =
            band(top + static_cast<int>(qint64{rows} * k / bands), top + static_cast<int>(qint64{rows} * (k + 1) / bands));
    });
    return results;
}
