#pragma once
// The one owner of the link. Windows, runs and tools without widgets (a
// QCoreApplication program is enough) reach the drive only through a session:
// it holds the link, the selected axis and interface model, the drive's
// identity and reload state, the poll timer, and the one exclusive lease.
//
// What stays outside: the connection monitor (panel/) turns poll ticks into
// the status frame's texts; it runs on the session's pollDue() and reads
// through link() while the tick holds its Poll lease. A program without
// widgets takes a lease and reads the registers it needs itself.
#include "Lease.h"
#include "PollIntervals.h"
#include "TuningContext.h"
#include "UnsavedChanges.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>

namespace zephan {

class SpiLink;

enum class InterfaceModel { PX4N, PX4I, PX7N };

class Session : public QObject {
    Q_OBJECT
public:
    static constexpr int32_t StartAxis = 4;

    explicit Session(SpiLink& link, QObject* parent = nullptr);
    ~Session() override;

    // Opens the link on the start axis with a reload pending and starts the
    // poll. close() first emits closing() (runs end their work and release),
    // then stops the poll and closes the link, once.
    void open();
    void close();
    bool isOpen() const { return open_ && !closed_; }

    // Transactions go through the link only while their caller holds the
    // lease (a worker thread may use it for the owner of a Run lease).
    SpiLink& link() const { return link_; }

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

    // The registers of the selected axis written and not yet saved. Setting
    // the axis forgets them: the caller has the person's word first.
    UnsavedChanges& unsaved() { return unsaved_; }
    const UnsavedChanges& unsaved() const { return unsaved_; }

    // The poll: a precise timer, stopped while a Handler or Run lease is held
    // and restarted once when it ends. Each tick emits pollDue().
    QTimer& pollTimer() const { return *pollTimer_; }
    bool polling() const;
    void setPollInterval(int ms);

    // The lease. A second start while one is held is refused: startRefused()
    // tells who holds it, and the returned lease is empty.
    [[nodiscard]] Lease acquire(const QString& client, LeaseKind kind);
    bool leased() const { return !holder_.isEmpty(); }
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
    void setReloadPending(bool pending);

    SpiLink& link_;
    TuningContext context_;
    UnsavedChanges unsaved_;
    InterfaceModel interface_ = InterfaceModel::PX4N;
    QTimer* pollTimer_;
    QString holder_;
    LeaseKind holderKind_ = LeaseKind::Poll;
    bool open_ = false;
    bool closed_ = false;
    int runRefreshCount_ = 0;
};

} // namespace zephan
