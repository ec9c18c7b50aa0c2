#ifndef QZ_RUN_RUN_KEEPER_H_
#define QZ_RUN_RUN_KEEPER_H_

namespace qz {

struct Context;
struct RunPlace;
class FileSystem;

/// What a run does besides its transfers to keep its changes: a real run
/// journals them so that it can be taken back, a preview diverts them and
/// reports them.
class RunKeeper {
 public:
  virtual ~RunKeeper() = default;
  /// The program has started (its header is shown).
  virtual void Announce(Context& ctx) = 0;
  /// The run starts, after the wizard, in `place` (its records folder and
  /// run lock, settled for the whole run; `place.error` when they could
  /// not be had). False when it must not go on (the user has been told why).
  virtual bool Start(Context& ctx, const RunPlace& place) = 0;
  /// The transfers are over: `completed` when they ran to their end, false
  /// when the run was cut short (nothing may be asked then).
  virtual void Finish(Context& ctx, bool completed) = 0;
  /// The file system below the run's own, where the run's records go.
  virtual FileSystem& records_fs() = 0;
};

}  // namespace qz

#endif  // QZ_RUN_RUN_KEEPER_H_
