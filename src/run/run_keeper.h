#ifndef QZ_RUN_RUN_KEEPER_H_
#define QZ_RUN_RUN_KEEPER_H_

namespace qz {

struct Context;

/// What a run does besides its transfers to keep its changes: a real run
/// journals them so that it can be taken back, a preview diverts them and
/// reports them.
class RunKeeper {
 public:
  virtual ~RunKeeper() = default;
  /// The program has started (its header is shown).
  virtual void Announce(Context& ctx) = 0;
  /// The run starts, after the wizard. False when it must not go on (the
  /// user has been told why).
  virtual bool Start(Context& ctx) = 0;
  /// The transfers are over: `completed` when they ran to their end, false
  /// when the run was cut short (nothing may be asked then).
  virtual void Finish(Context& ctx, bool completed) = 0;
};

}  // namespace qz

#endif  // QZ_RUN_RUN_KEEPER_H_
