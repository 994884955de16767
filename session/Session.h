#pragma once
// The one owner of the link. Windows, runs and tools without widgets (a
// QCoreApplication program is enough) reach the drive only through a session:
// it holds the link, the selected axis and interface model, the drive's
// identity and reload state, the poll timer, and the one exclusive lease.
//
// What stays outside: the connection monitor (panel/) turns poll ticks into
// the status frame's texts; it runs on the session's pollDue() and reads
// through the tick's Poll lease. A program without widgets takes a lease and
// reads the registers it needs itself. The link itself is reached only
// through a held lease: there is no other accessor.
#include "drive/TuningContext.h"
#include "session/Lease.h"
#include "session/LeaseGuardedLink.h"
#include "session/PollIntervals.h"
#include "session/RegisterWrite.h"
#include "session/UnsavedChanges.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <string>

namespace zephan {

class SpiLink;

enum class InterfaceModel { PX4N, PX4I, PX7N };

class Session : public QObject, public RegisterWrite {
    Q_OBJECT
public:
    static constexpr int32_t StartAxis = 4;

    explicit Session(SpiLink& link, QObject* parent = nullptr);
    ~Session() override;

    // Opens the link on the start axis with a reload pending and starts the
    // poll (a program without a status frame leaves it off). close() first
    // emits closing() (runs end their work and release), then stops the poll
    // and closes the link, once.
    enum class Poll { On, Off };
    void open(Poll poll = Poll::On);
    void close();
    bool isOpen() const { return open_ && !closed_; }

    // Why the port behind the link could not be used at the open; empty
    // when it opened.
    std::string portOpenError() const { return guarded_.portOpenError(); }
    // Transactions refused for want of the lease (none in a sound program).
    int refusedTransactions() const { return guarded_.refusals(); }
    LeaseGuardedLink& leaseGuard() { return guarded_; }

    int32_t axis() const { return context_.CurrentAxis; }
    void setAxis(int32_t axis);
    InterfaceModel interfaceModel() const { return interface_; }
    void setInterfaceModel(InterfaceModel model);
    int32_t maxAxis() const { return interface_ == InterfaceModel::PX7N ? 7 : 4; }

    // The drive's identity, shadows, loop timing and last status. Its
    // ReloadPending is written here only: requestReload() and reloadDone().
    TuningContext& context() { return context_; }
    const TuningContext& context() const { return context_; }
    bool reloadPending() const { return context_.ReloadPending; }
    void requestReload();
    void reloadDone();

    // The registers of each axis written and not yet saved. Setting the axis
    // keeps them: the drive left holds its values, and the reset order that
    // follows a selection is the caller's, with the person's word first.
    UnsavedChanges& unsaved() { return unsaved_; }
    const UnsavedChanges& unsaved() const { return unsaved_; }

    // The one write path of the panel's controls: nothing while a reload is
    // pending; under the caller's Handler lease when this thread holds one (a
    // handler with its question), else under a Handler lease of its own; the
    // register is noted as unsaved. False when nothing was written.
    bool writeRegister(int32_t reg, int32_t value) override;
    // Read, change and write back one register under one lease, as above.
    bool changeRegister(int32_t reg, const std::function<int32_t(int32_t)>& change);

    // The poll: a precise timer, stopped while a Run lease is held and
    // restarted once when it ends. A Handler lease leaves it on its beat: the
    // ticks that fall while it is held are skipped. Each tick emits pollDue().
    QTimer& pollTimer() const { return *pollTimer_; }
    bool polling() const;
    void setPollInterval(int ms);

    // The lease. A second start while one is held is refused: startRefused()
    // tells who holds it, and the returned lease is empty.
    [[nodiscard]] Lease acquire(const QString& client, LeaseKind kind);
    bool leased() const { return !holder_.isEmpty(); }
    // The lease is held and this thread may transact under it.
    bool heldByThisThread() const { return leased() && guarded_.admitsThisThread(); }
    bool running() const { return leased() && holderKind_ == LeaseKind::Run; }
    QString holder() const { return holder_; }

    // Serving the profile runs (on the run's thread, under its lease): clear
    // the peak errors; the staggered live reads of a run's ticks (position on
    // the 4th call, following error on the 8th, figures due on the 12th).
    enum class LiveRead { None, Position, FollowingError, FiguresDue };
    void clearPeakErrors();
    LiveRead refreshOnRun();
    int runRefreshCount() const { return runRefreshCount_; }

signals:
    void pollDue();
    void axisChanged(int32_t axis);
    void interfaceModelChanged(InterfaceModel model);
    void reloadRequested();
    void leaseTaken(const QString& client, LeaseKind kind);
    void leaseReleased(const QString& client, LeaseKind kind);
    void runningChanged(bool running);
    void startRefused(const QString& client, const QString& holder);
    void closing();
    void peakErrorsCleared();
    void positionRead(int32_t position);
    void followingErrorRead(int32_t error);

private:
    friend class Lease;
    void release();
    bool ownLeaseFor(Lease& own);
    void setReloadPending(bool pending);

    LeaseGuardedLink guarded_;
    TuningContext context_;
    UnsavedChanges unsaved_;
    InterfaceModel interface_ = InterfaceModel::PX4N;
    QTimer* pollTimer_;
    QString holder_;
    LeaseKind holderKind_ = LeaseKind::Poll;
    bool open_ = false;
    bool closed_ = false;
    bool polls_ = true;
    int runRefreshCount_ = 0;
};

} // namespace zephan
