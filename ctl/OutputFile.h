#pragma once
// A file a command writes (a parameter set, a run's samples, a profile's
// moves), opened before the command touches a drive, so that an output that
// cannot be written is refused before anything moves.
//
// A regular file, or a name that is new, is written through a temporary file
// renamed over it at the end: whole or not at all, and the old file stays as
// it was when the command fails. Anything else is never replaced: a device
// (/dev/null), a FIFO or a symbolic link is written directly (the program's
// own stdout, as /dev/stdout or /proc/self/fd/1, where it stands); a folder,
// a block device or a socket is refused.
#include <QString>

#include <memory>
#include <string>

class QSaveFile;

namespace zephan::ctl {

class OutputFile {
public:
    // Throws a CommandError (failure) naming the file when it cannot be
    // written; waits for a reader of a FIFO, or a signal.
    explicit OutputFile(const QString& path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Writes `text` as the whole file; a CommandError (failure) when it cannot.
    void write(const std::string& text);
    const QString& path() const { return path_; }

private:
    [[noreturn]] void fail(const QString& why) const;
    void openDirectly(bool create);
    void writeDirectly(const std::string& text);

    QString path_;
    std::unique_ptr<QSaveFile> replacement_; // a regular file or a new name
    int fd_ = -1;                            // anything else
    bool regularBehindLink_ = false;         // emptied just before it is written
};

} // namespace zephan::ctl
