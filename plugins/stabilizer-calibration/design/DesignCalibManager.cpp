/*
 * Keeps the design calibration's state and carries it from the photographs to the board. A folder
 * is stored for the library and listed for viewing, a pool thread fits the intrinsics, the
 * conversion turns them into the chip's parameters, and these are then written or exported. Each
 * of these later steps reads what the one before left in the members, so the order matters.
 * Failure texts go to m_lastMessage, where the page picks them up.
 */
#include "design/DesignCalibManager.h"

#include "common/DisCalibDataText.h"
#include "common/DisImagePath.h"
#include "common/DisLensAttribute.h"

#include "camera_calib_steps.h"
#include "util/TbxBoundedRead.h"

#include <QFile>
#include <QFileInfo>
#include <QtConcurrent>

#include <string>
#include <vector>

DesignCalibManager *DesignCalibManager::GetInstance()
{
    static DesignCalibManager instance;
    return &instance;
}

DesignCalibManager::DesignCalibManager()
    : DisLensSettings(false)
{
}

DesignCalibManager::~DesignCalibManager()
{
    // The pool task works on this object's members, so they must not go away before it ends.
    WaitForCalibration();
}

void DesignCalibManager::Reset()
{
    ResetLensSettings(false);
    m_intrinsic = {};
    m_measurement = {};
    m_images.clear();
    m_currentIndex = 0;
    m_platform = 0;
    m_enable = 0;
    m_chipType = 3;
    m_dis = {};
    m_currentImage = QImage();
    m_lastMessage.clear();
    m_guess = {};
    m_running = false;
    // Drops the handle without waiting for it, one reason why no run may be active here.
    m_run = QFuture<void>();
}

bool DesignCalibManager::SetImageFolder(const QString &folder)
{
    return DisImagePath::Store(folder, m_options.image_dir, sizeof(m_options.image_dir), &m_lastMessage);
}

bool DesignCalibManager::LoadImageFolder(const QString &folder)
{
    m_images.clear();
    m_currentIndex = 0;
    if (!QFileInfo(folder).isDir()) {
        m_lastMessage = QStringLiteral("The folder '%1' does not exist.").arg(folder);
        return false;
    }
    // The photographs the calibration will read, so that the list shows exactly those.
    std::vector<std::string> files;
    // A nonzero return leaves the list empty and so ends in the same message as a folder without
    // matches.
    if (get_files_name(QFile::encodeName(folder).toStdString(), ".jpg", files) == 0) {
        for (const std::string &file : files)
            m_images.append(QFile::decodeName(QByteArray::fromStdString(file)));
    }
    if (m_images.isEmpty()) {
        m_lastMessage = QStringLiteral("Not under this path '.jpg' file.\n%1").arg(folder);
        return false;
    }
    return LoadCurrentImage();
}

bool DesignCalibManager::LoadCurrentImage()
{
    // Cleared first so that a failed load leaves a null image, which IsImageLoaded then refuses.
    // The index keeps its new value, so the user can step on past an unreadable photograph.
    // m_images must not be empty here.
    m_currentImage = QImage();
    const QString &path = m_images.at(m_currentIndex);
    QString reason;
    if (!TbxBoundedRead::LoadImage(path, m_currentImage, &reason)) {
        m_lastMessage = TbxBoundedRead::NamingFile(QStringLiteral("Load image Failed!"), path, reason);
        return false;
    }
    return true;
}

bool DesignCalibManager::PrevImage()
{
    if (m_images.isEmpty()) {
        m_lastMessage = QStringLiteral("Please load image first.");
        return false;
    }
    if (m_currentIndex == 0) {
        m_lastMessage = QStringLiteral("This is the first picture.");
        return false;
    }
    --m_currentIndex;
    return LoadCurrentImage();
}

bool DesignCalibManager::NextImage()
{
    if (m_images.isEmpty()) {
        m_lastMessage = QStringLiteral("Please load image first.");
        return false;
    }
    // With three images the last index is 2, so a step from 2 is refused.
    if (m_currentIndex >= m_images.size() - 1) {
        m_lastMessage = QStringLiteral("This is the last picture.");
        return false;
    }
    ++m_currentIndex;
    return LoadCurrentImage();
}

bool DesignCalibManager::IsImageLoaded()
{
    if (!m_currentImage.isNull() && !m_images.isEmpty())
        return true;
    m_lastMessage = QStringLiteral("Load Image first");
    return false;
}

void DesignCalibManager::StartCalibration()
{
    // Two runs must not overlap, as both would write m_intrinsic and m_measurement. With no run
    // started so far the wait returns at once.
    WaitForCalibration();
    m_running = true;
    m_run = QtConcurrent::run([this] {
        const int result = RunCalibration();
        const QString message = DisLensAttribute::MessageOf(m_intrinsic.message, sizeof(m_intrinsic.message));
        // Queued ahead of the finish signal, so that IsRunning is already false and the message
        // stored when the page's slot runs.
        QMetaObject::invokeMethod(this, "OnRunEnded", Qt::QueuedConnection, Q_ARG(QString, message));
        emit DesignCalibFinish(result, message);
    });
}

int DesignCalibManager::RunCalibration()
{
    return camera_calib_get_intrinsic_params(&m_options, &m_guess, &m_intrinsic, &m_measurement);
}

void DesignCalibManager::OnRunEnded(const QString &message)
{
    m_running = false;
    m_lastMessage = message;
}

bool DesignCalibManager::IsRunning() const
{
    return m_running;
}

void DesignCalibManager::WaitForCalibration()
{
    m_run.waitForFinished();
}

bool DesignCalibManager::ConvertDisParam()
{
    return DisLensAttribute::Convert(m_intrinsic, m_distRatio, m_dis, m_chipType, m_lastMessage);
}

TbxRegGroup *DesignCalibManager::FindDesignGroup() const
{
    return DisLensAttribute::FindGroup(QStringLiteral("Design"), m_platform);
}

bool DesignCalibManager::ApplyToBoard(CommRequest *request)
{
    // The flag takes sizeof(m_enable), 4 bytes, the same 4 that kBoardBufferSize adds to the size
    // of the parameters.
    const DisLensAttribute::Target target{QStringLiteral("Design"), QStringLiteral("can not find dis design group"), m_enable, sizeof(m_enable),
                                          kBoardBufferSize};
    return DisLensAttribute::Apply(target, m_dis, m_platform, request, m_lastMessage);
}

bool DesignCalibManager::ExportCalibData(const QString &path)
{
    return DisCalibDataText::Save(path,
                                  DisCalibDataText::CalibrationText(DisCalibDataText::Kind::Design, m_intrinsic,
                                                                    m_measurement, m_dis, m_enable, m_platform),
                                  &m_lastMessage);
}
