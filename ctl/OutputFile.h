#pragma once
// A file a command writes (a parameter set, a run's samples, a profile's
// moves), opened before the command touches a drive, so that an output that
// cannot be written is refused before anything moves, and written only once
// the command has succeeded: a command that fails leaves it as it was.
//
// A regular file, or a name that is new, is written through a temporary file
// renamed over it at the end: whole or not at all. A symbolic link to one
// (or to a name that is new) stays, and its target is replaced so. Anything
// else is never replaced: a device (/dev/null) or a FIFO is written directly
// (the program's own stdout, as /dev/stdout or /proc/self/fd/1, where it
// stands); a folder, a block device or a socket is refused.
#include <QString>

#include <list>
#include <memory>
#include <optional>
#include <string>

class QSaveFile;

namespace zephan::ctl {

struct Report;

class OutputFile {
public:
    // Throws a CommandError (failure) naming the file when it cannot be
    // written; waits for a reader of a FIFO, or a signal.
    explicit OutputFile(const QString& path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // `text` as the whole file, written when the command has succeeded
    // (OutputFiles::commit). The report then says so in a row `label`: with
    // the path, also as the JSON field `label`; or with `row` when given.
    void keep(std::string text, const QString& label, const QString& row = {});
    const QString& path() const { return path_; }

private:
    friend class OutputFiles;
    // The kept text, if any; a CommandError (failure) when it cannot be written.
    void commit(Report& report);
    [[noreturn]] void fail(const QString& why) const;
    void openDirectly();
    void writeDirectly(const std::string& text);

    QString path_;
    std::unique_ptr<QSaveFile> replacement_; // a regular file, a new name, a link to either
    int fd_ = -1;                            // anything else
    std::optional<std::string> text_;        // kept for the commit
    QString label_;
    QString row_;
};

// The output files of one command, in the order it opened them.
class OutputFiles {
public:
    // Opened (or refused) now, written by commit().
    OutputFile& open(const QString& path);
    // Once the command has succeeded: each kept text written and reported;
    // a CommandError (failure) at the first that cannot be.
    void commit(Report& report);

private:
    std::list<OutputFile> files_;
};

} // namespace zephan::ctl
