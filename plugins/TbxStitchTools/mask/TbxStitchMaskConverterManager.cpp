/*
 * Keeps the list of masks and the output folder, and converts the whole list with one library call
 * on a pool thread. AddFile admits a mask only after checking its file, path length and output
 * name, so that later steps can build one distinct output per item. StartConvert copies the paths
 * into a Job, ConvertWorker turns them into fixed name buffers, and the library's result goes out
 * as MessageMaskConvertFinish. The list, folder and error text have no lock; the worker does not
 * touch them.
 */
#include "mask/TbxStitchMaskConverterManager.h"

#include "mask/TbxStitchMaskItem.h"
#include "shell/TbxStitchTasks.h"

#include "pano_calib.h"
#include "util/QFileUtils.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The library's name buffers: the text and a terminating zero.
constexpr int kNameBufferSize = 512;

} // namespace

TbxStitchMaskConverterManager *TbxStitchMaskConverterManager::GetInstance()
{
    static TbxStitchMaskConverterManager instance;
    return &instance;
}

TbxStitchMaskConverterManager::~TbxStitchMaskConverterManager() = default;

void TbxStitchMaskConverterManager::Reset()
{
    m_items.clear();
    m_outputDir.clear();
    m_errorText.clear();
}

TbxStitchMaskItem *TbxStitchMaskConverterManager::GetItem(int32_t index) const
{
    return index >= 0 && size_t(index) < m_items.size() ? m_items[size_t(index)].get() : nullptr;
}

// Measures the full path in encoded bytes, not characters, and leaves one byte for the terminating
// zero: 511 bytes fit, 512 do not. A path that cannot be made canonical does not fit either.
bool TbxStitchMaskConverterManager::FitsNameBuffer(const QString &path)
{
    QString absolute;
    return QFileUtils::PathCanonicalizeEx(path, absolute) && QFile::encodeName(absolute).size() < kNameBufferSize;
}

bool TbxStitchMaskConverterManager::AddFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        m_errorText = QStringLiteral("(%1) is not a file!").arg(path);
        return false;
    }
    if (info.size() == 0) {
        m_errorText = QStringLiteral("File(%1) is empty!").arg(path);
        return false;
    }
    // Compares the texts as given, so two spellings of one path count as different here.
    const auto samePath = [&](const std::unique_ptr<TbxStitchMaskItem> &item) { return item->GetPath() == path; };
    if (std::any_of(m_items.begin(), m_items.end(), samePath)) {
        m_errorText = QStringLiteral("File(%1) is already loaded!").arg(path);
        return false;
    }
    if (!FitsNameBuffer(path)) {
        m_errorText = QStringLiteral("The path of File(%1) is too long!").arg(path);
        return false;
    }
    auto item = std::make_unique<TbxStitchMaskItem>();
    if (!item->Load(path, &m_errorText))
        return false;
    // Two items with the same YUV name would write to one file in the output folder, so the second
    // is refused. The new item is not in the list yet and cannot match itself.
    const auto sameOutput = [&](const std::unique_ptr<TbxStitchMaskItem> &other) {
        return other->GetYuvName() == item->GetYuvName();
    };
    if (std::any_of(m_items.begin(), m_items.end(), sameOutput)) {
        m_errorText = QStringLiteral("File(%1) would be converted into %2 as a listed file is!").arg(path, item->GetYuvName());
        return false;
    }
    m_items.push_back(std::move(item));
    return true;
}

void TbxStitchMaskConverterManager::RemoveFile(int32_t index)
{
    if (index >= 0 && size_t(index) < m_items.size())
        m_items.erase(m_items.begin() + index);
}

void TbxStitchMaskConverterManager::StartConvert()
{
    // The worker converts these copies: the page may delete rows while it runs.
    Job job;
    for (const std::unique_ptr<TbxStitchMaskItem> &item : m_items) {
        job.inputs.push_back(item->GetPath());
        job.outputs.push_back(m_outputDir + QLatin1Char('/') + item->GetYuvName());
    }
    // The lambda holds the job by value and the worker is static, so the task uses none of the
    // manager's lists.
    TbxStitchTasks::GetInstance()->Run([job] { ConvertWorker(job); });
}

void TbxStitchMaskConverterManager::ConvertWorker(const Job &job)
{
    const size_t count = job.inputs.size();
    // Two buffers per file: file 3 has its input in 6 and its output in 7. The vector gets its
    // full size here and must not grow later, as the pointer arrays refer into it.
    std::vector<std::array<char, kNameBufferSize>> buffers(2 * count);
    std::vector<const char *> inputs(count);
    std::vector<const char *> outputs(count);
    const auto fill = [](std::array<char, kNameBufferSize> &buffer, const QString &path) {
        // Zeroing first means a path that fails or is too long leaves an empty name, and a copied
        // one is always terminated.
        buffer.fill(0);
        QString absolute;
        if (!QFileUtils::PathCanonicalizeEx(path, absolute))
            return;
        const QByteArray local = QFile::encodeName(absolute);
        if (local.size() < kNameBufferSize)
            std::memcpy(buffer.data(), local.constData(), size_t(local.size()));
    };
    for (size_t i = 0; i < count; ++i) {
        fill(buffers[2 * i], job.inputs[i]);
        fill(buffers[2 * i + 1], job.outputs[i]);
        inputs[i] = buffers[2 * i].data();
        outputs[i] = buffers[2 * i + 1].data();
    }
    // One result covers the whole batch, so the signal cannot tell which file failed.
    const int32_t result = rad_uvu_mask_transform(uint32_t(count), inputs.data(), outputs.data());
    // Emitted on the pool thread through the singleton, since a static function has no object of
    // its own.
    emit GetInstance()->MessageMaskConvertFinish(result == 0);
}
