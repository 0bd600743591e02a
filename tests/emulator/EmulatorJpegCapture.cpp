/*
 * Answers a JPEG capture with one package per stored picture, or with an error status. The setters
 * and the plan rely on the same mutex. The function that makes the packages works on copies of the
 * pictures and the layout, so a later setter call does not change packages still to be made.
 */
#include "EmulatorJpegCapture.h"

#include <QtEndian>

namespace {

constexpr quint32 FIRST_ADDRESS = 0xff093301u;
constexpr quint32 LAST_ADDRESS = 0xff093304u;
constexpr int CAMERA_SLOTS = 8;
constexpr int STATUS_FAILED = 0xE7;

} // namespace

void EmulatorJpegCapture::SetPictures(const QList<EmulatorJpegPicture> &pictures)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pictures = pictures;
}

void EmulatorJpegCapture::SetHeadLayout(HeadLayout layout)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_layout = layout;
}

void EmulatorJpegCapture::SetFailureStatus(int status)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failureStatus = status;
}

EmulatorCaptureHandler::Plan EmulatorJpegCapture::MakePlan(const EmulatorPacket &packet) const
{
    Plan plan;
    // Checked before the set failure status, so an address outside the range gets 0xE7 whatever
    // that status is.
    if (packet.address < FIRST_ADDRESS || packet.address > LAST_ADDRESS) {
        plan.status = STATUS_FAILED;
        return plan;
    }
    if (m_failureStatus >= 0) {
        plan.status = m_failureStatus;
        return plan;
    }
    const QList<EmulatorJpegPicture> pictures = m_pictures;
    plan.count = quint32(pictures.size());
    const HeadLayout layout = m_layout;
    plan.make = [pictures, layout](quint32 index) {
        const EmulatorJpegPicture &picture = pictures.at(int(index));
        QByteArray head(HEAD_SIZE, '\0');
        auto *h = reinterpret_cast<uchar *>(head.data());
        if (layout == HeadLayout::Statistics) {
            qToLittleEndian<quint16>(quint16(picture.width), h + 8);
            qToLittleEndian<quint16>(quint16(picture.height), h + 10);
        } else {
            qToLittleEndian<quint32>(quint32(picture.data.size()), h);
            qToLittleEndian<quint16>(quint16(picture.width), h + 8);
            qToLittleEndian<quint16>(quint16(picture.height), h + 10);
            qToLittleEndian<quint32>(picture.present ? 1u : 0u, h + 12);
            // Each package repeats the same camera table: picture 2 goes to offset 24, the eighth
            // slot ends at 48 with the head, and slots without a picture stay 0.
            for (int k = 0; k < CAMERA_SLOTS && k < pictures.size(); ++k)
                qToLittleEndian<quint32>(pictures.at(k).camera, h + 16 + 4 * k);
        }
        QByteArray package = head + picture.data;
        // The cut counts the head too: 48 leaves the head alone. In the Capture layout the size at
        // offset 0 still gives the full data.
        if (picture.cut >= 0)
            package.truncate(picture.cut);
        return package;
    };
    return plan;
}
