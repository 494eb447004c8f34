#include "platform/atomic_file.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ui {

namespace {

constexpr const char* AbandonedReason = "the content could not be made";

std::string ReasonOf(const QFileDevice& device)
{
    const QString text = device.errorString();
    return text.isEmpty() ? std::string("write error") : text.toStdString();
}

// Passes the content's writes on to the file, every byte of them. Qt's file devices accept a
// short write (a file size limit, a disk that fills up) without an error and would then commit
// a cut file as complete; here the rest is written again until the system names its reason,
// and that reason is kept.
class CheckedDevice : public QIODevice {
public:
    explicit CheckedDevice(QFileDevice& file) : file_(file)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    qint64 Written() const { return written_; }

    // The first failure's reason, or the file's own error; empty while all went through.
    std::optional<std::string> Failure() const
    {
        if (failure_) return failure_;
        if (file_.error() != QFileDevice::NoError) return ReasonOf(file_);
        return std::nullopt;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        if (failure_) return -1;
        for (qint64 done = 0; done < length;) {
            const qint64 written = file_.write(data + done, length - done);
            if (written <= 0) {
                failure_ = file_.error() != QFileDevice::NoError ? ReasonOf(file_)
                                                                 : std::string("write error");
                setErrorString(QString::fromStdString(*failure_));
                return -1;
            }
            done += written;
            written_ += written;
        }
        return length;
    }

private:
    QFileDevice& file_;
    std::optional<std::string> failure_;
    qint64 written_ = 0;
};

// Runs the content's writer on the file; the reason when a write failed or it gave up. A
// regular file must then hold every byte written, whatever the file device counted.
std::optional<std::string> WriteContent(QFileDevice& file, const ContentWriter& write,
                                        bool regular)
{
    CheckedDevice device(file);
    const bool made = write(device);
    if (auto failure = device.Failure()) return failure;
    if (!made) return AbandonedReason;
    if (!file.flush()) return ReasonOf(file);
    if (regular && file.size() != device.Written())
        return "only " + std::to_string(file.size()) + " of " + std::to_string(device.Written()) +
               " bytes reached the disk";
    return std::nullopt;
}

// A device or a pipe: written where it is. A pipe is opened without waiting so that one with
// no reader is refused at once (ENXIO) instead of blocking the program.
std::optional<std::string> WriteInPlace(const std::string& file, const ContentWriter& write)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int code = errno;
        ::close(fd);
        return std::strerror(code);
    }
    QFile device;
    if (!device.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return ReasonOf(device);
    }
    if (auto failure = WriteContent(device, write, false)) return failure;
    device.close();
    if (device.error() != QFileDevice::NoError) return ReasonOf(device);
    return std::nullopt;
}

std::optional<std::string> WriteReplacing(const QString& target, const ContentWriter& write)
{
    QSaveFile device(target);
    if (!device.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return ReasonOf(device);
    if (auto failure = WriteContent(device, write, true)) {
        device.cancelWriting();
        return failure;
    }
    if (!device.commit()) return ReasonOf(device);
    return std::nullopt;
}

// The file that a path names: a symbolic link is followed, so that the link stays a link and
// the file it points at gets the new content.
QString FinalTarget(const std::string& file)
{
    const QString path = QString::fromStdString(file);
    const QFileInfo info(path);
    if (!info.isSymLink()) return path;
    if (info.exists()) return info.canonicalFilePath();
    return info.symLinkTarget();  // dangling: the file is made where the link points
}

// The batch writing on this thread, if any.
thread_local WriteBatch* CurrentBatch = nullptr;

}  // namespace

struct WriteBatch::Pending {
    std::string File;
    std::unique_ptr<QSaveFile> Saved;  // a regular file: written, not yet committed
    QByteArray Held;                    // a device or pipe: the content, written at commit
};

WriteBatch::WriteBatch() : outer_(CurrentBatch)
{
    CurrentBatch = this;
}

WriteBatch::~WriteBatch()
{
    CurrentBatch = outer_;
    // QSaveFile removes the temporary file of a content never committed.
}

std::optional<WriteFailure> WriteBatch::Commit()
{
    if (CurrentBatch == this) CurrentBatch = outer_;
    std::vector<std::unique_ptr<Pending>> pending = std::move(pending_);
    if (failed_) return WriteFailure{pending.empty() ? std::string() : pending.front()->File,
                                     "another output could not be written"};
    for (const auto& p : pending)
        if (!p->Saved)
            if (auto reason = WriteInPlace(p->File, [&](QIODevice& device) {
                    return device.write(p->Held) == p->Held.size();
                }))
                return WriteFailure{p->File, *reason};
    for (const auto& p : pending)
        if (p->Saved && !p->Saved->commit()) return WriteFailure{p->File, ReasonOf(*p->Saved)};
    return std::nullopt;
}

namespace {

// Writes into the batch: a regular file's content into its temporary file, kept uncommitted;
// a device's content held.
std::optional<std::string> WriteIntoBatch(WriteBatch::Pending& pending, const QString& target,
                                          const ContentWriter& write, bool regular)
{
    if (!regular) {
        QBuffer buffer(&pending.Held);
        buffer.open(QIODevice::WriteOnly);
        if (!write(buffer)) return std::string(AbandonedReason);
        return std::nullopt;
    }
    pending.Saved = std::make_unique<QSaveFile>(target);
    QSaveFile& device = *pending.Saved;
    if (!device.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return ReasonOf(device);
    if (auto failure = WriteContent(device, write, true)) return failure;
    return std::nullopt;
}

}  // namespace

std::string WriteFailure::Message() const { return "cannot write \"" + File + "\": " + Reason; }

std::optional<WriteFailure> WriteFileAtomically(const std::string& file,
                                                const ContentWriter& write)
{
    auto failure = [&](std::string reason) {
        return std::optional<WriteFailure>(WriteFailure{file, std::move(reason)});
    };
    if (file.empty()) return failure("no file name given");
    struct stat status {};
    const bool exists = ::stat(file.c_str(), &status) == 0;
    if (exists && S_ISDIR(status.st_mode)) return failure("it is a folder");
    if (WriteBatch* batch = CurrentBatch; batch != nullptr && (!exists || S_ISREG(status.st_mode))) {
        auto pending = std::make_unique<WriteBatch::Pending>();
        pending->File = file;
        if (auto reason = WriteIntoBatch(*pending, FinalTarget(file), write, true)) {
            batch->failed_ = true;
            return failure(std::move(*reason));
        }
        batch->pending_.push_back(std::move(pending));
        return std::nullopt;
    }
    if (exists) {
        if (!S_ISREG(status.st_mode)) {
            // A device or a pipe is written where it is, also in a batch: nothing there could
            // be kept or taken back.
            if (auto reason = WriteInPlace(file, write)) return failure(std::move(*reason));
            return std::nullopt;
        }
    }
    if (auto reason = WriteReplacing(FinalTarget(file), write)) return failure(std::move(*reason));
    return std::nullopt;
}

std::optional<WriteFailure> WriteFileAtomically(const std::string& file, std::string_view bytes)
{
    return WriteFileAtomically(file, [bytes](QIODevice& device) {
        return device.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
               static_cast<qint64>(bytes.size());
    });
}

}  // namespace ui
