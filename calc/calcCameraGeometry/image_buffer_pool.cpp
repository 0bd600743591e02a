#include "image_buffer_pool.h"

#include "jpeg_codec.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/mman.h>

namespace camgeom {

ImageBufferPool::~ImageBufferPool()
{
    for (const auto &[buffer, bytes] : m_mapped)
        munmap(buffer, bytes);
}

cv::Mat ImageBufferPool::Image()
{
    cv::Mat image;
    image.allocator = this;
    return image;
}

cv::Mat ImageBufferPool::Create(cv::Size size, int type)
{
    cv::Mat image = Image();
    image.create(size, type);
    return image;
}

namespace {

/* The bytes of a regular file; false when it is none, is empty or cannot be read. */
bool FileBytes(const std::string &path, std::vector<uchar> &bytes)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = file ? std::streamoff(file.tellg()) : -1;
    if (size <= 0)
        return false;
    bytes.resize(size_t(size));
    file.seekg(0);
    return bool(file.read(reinterpret_cast<char *>(bytes.data()), std::streamsize(size)));
}

} // namespace

cv::Mat ImageBufferPool::Read(const std::string &path, int flags, const std::atomic<bool> *stop)
{
    std::vector<uchar> bytes;
    if ((stop != nullptr && stop->load()) || !FileBytes(path, bytes))
        return cv::Mat();
    cv::Mat image = Image();
    if (flags == cv::IMREAD_COLOR && DecodeJpegBgr(bytes, image, stop))
        return image;
    if (stop == nullptr || !stop->load())
        cv::imdecode(bytes, flags, &image);
    return image;
}

cv::Mat ImageBufferPool::ReadGrey(const std::string &path)
{
    std::vector<uchar> bytes;
    if (!FileBytes(path, bytes))
        return cv::Mat();
    cv::Mat grey = Image();
    if (DecodeJpegGrey(bytes, grey))
        return grey;
    cv::Mat colour = Image();
    cv::imdecode(bytes, cv::IMREAD_COLOR, &colour);
    bytes = std::vector<uchar>();
    if (!colour.empty())
        cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
    return grey;
}

std::unique_ptr<StagedJpegRedraw> ImageBufferPool::StartRedraw(const std::string &path)
{
    std::vector<uchar> bytes;
    if (!FileBytes(path, bytes))
        return nullptr;
    return std::make_unique<StagedJpegRedraw>(std::move(bytes), this);
}

void ImageBufferPool::ReleaseFree(size_t keptBytes, size_t keptCount)
{
    std::vector<std::pair<void *, size_t>> released;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        size_t kept = 0;
        for (auto it = m_free.begin(); it != m_free.end();) {
            if (it->first == keptBytes && kept < keptCount) {
                ++kept;
                ++it;
                continue;
            }
            released.emplace_back(it->second, it->first);
            m_mapped.erase(it->second);
            it = m_free.erase(it);
        }
    }
    for (const auto &[buffer, bytes] : released)
        munmap(buffer, bytes);
}

size_t ImageBufferPool::BufferBytes(cv::Size size, int type)
{
    return size_t(CV_ELEM_SIZE(type)) * size_t(std::max(size.width, 0)) * size_t(std::max(size.height, 0));
}

cv::UMatData *ImageBufferPool::allocate(int dims, const int *sizes, int type, void *data, size_t *step,
                                        cv::AccessFlag, cv::UMatUsageFlags) const
{
    size_t total = CV_ELEM_SIZE(type);
    for (int i = dims - 1; i >= 0; --i) {
        if (step != nullptr) {
            if (data != nullptr && step[i] != cv::Mat::AUTO_STEP) {
                CV_Assert(total <= step[i]);
                total = step[i];
            } else {
                step[i] = total;
            }
        }
        total *= size_t(sizes[i]);
    }
    cv::UMatData *u = new cv::UMatData(this);
    u->data = u->origdata = data != nullptr ? static_cast<uchar *>(data) : static_cast<uchar *>(Take(total));
    u->size = total;
    if (data != nullptr)
        u->flags |= cv::UMatData::USER_ALLOCATED;
    return u;
}

bool ImageBufferPool::allocate(cv::UMatData *data, cv::AccessFlag, cv::UMatUsageFlags) const
{
    return data != nullptr;
}

void ImageBufferPool::deallocate(cv::UMatData *data) const
{
    if (data == nullptr)
        return;
    if (!(data->flags & cv::UMatData::USER_ALLOCATED) && data->origdata != nullptr)
        Give(data->origdata, data->size);
    delete data;
}

void *ImageBufferPool::Take(size_t bytes) const
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_free.find(bytes);
        if (found != m_free.end()) {
            void *buffer = found->second;
            m_free.erase(found);
            return buffer;
        }
    }
    void *buffer = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (buffer == MAP_FAILED)
        CV_Error(cv::Error::StsNoMem, "cannot map an image buffer of " + std::to_string(bytes) + " bytes");
    // Whole huge pages where the system allows them: a buffer then takes a few faults, not thousands.
    madvise(buffer, bytes, MADV_HUGEPAGE);
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_mapped.emplace(buffer, bytes);
    return buffer;
}

void ImageBufferPool::Give(void *buffer, size_t bytes) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_free.emplace(bytes, buffer);
}

} // namespace camgeom
