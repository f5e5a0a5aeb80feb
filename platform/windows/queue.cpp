// The message queue: sending, posting, retrieval and dispatch.
#include <algorithm>
#include <map>

#include "platform/windows/internal.h"
#include "platform/windows/paint.h"

namespace kalvora {

namespace kvwin {
namespace {
std::mutex gQueuesLock;
std::map<DWORD, std::weak_ptr<TThreadQueue>> gQueues;
thread_local std::shared_ptr<TThreadQueue> tQueue;

// Both bounds zero means no filter. When minMsg is greater than maxMsg the range wraps around:
// with min 0x400 and max 0x10, 0x500 and 0x5 pass but 0x100 does not.
bool InFilter(UINT msg, UINT minMsg, UINT maxMsg) {
  if (minMsg == 0 && maxMsg == 0) return true;
  if (minMsg <= maxMsg) return msg >= minMsg && msg <= maxMsg;
  return msg >= minMsg || msg <= maxMsg;  // a wrapped range
}

// A null filter matches every message, and the filter value -1 matches only messages that have no
// window. Otherwise the handles must be equal, or both must still resolve and the filter window
// must be an ancestor of the message's window.
bool HwndMatches(HWND msgHwnd, HWND filter) {
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(-1)) return msgHwnd == nullptr;
  if (msgHwnd == filter) return true;
  // A filter window also takes the messages of its children.
  TWnd* f = FromHandle(filter);
  TWnd* m = FromHandle(msgHwnd);
  return f && m && IsAncestorOrSelf(f, m);
}

// Handles the messages other threads sent; returns whether any ran.
bool RunIncomingSends(TThreadQueue& q) {
  bool any = false;
  // Each message is popped on its own and the queue lock is released before dispatch, so a handler
  // can post or send to this queue without deadlock. Messages that arrive during a dispatch are
  // handled in the same call.
  while (true) {
    std::shared_ptr<TSentMessage> m;
    {
      std::lock_guard<std::mutex> lock(q.Lock);
      if (q.Sent.empty()) break;
      m = q.Sent.front();
      q.Sent.pop_front();
    }
    any = true;
    LRESULT r = 0;
    // InSendMessage reads this flag. The earlier value is restored rather than cleared because a
    // handler can itself run nested incoming sends.
    bool saved = q.InCrossThreadSend;
    q.InCrossThreadSend = true;
    try {
      if (TWnd* w = FromHandle(m->Hwnd)) r = Dispatch(w, m->Msg, m->WParam, m->LParam);
    } catch (...) {
      // Even when the handler throws, the sender is marked Done so that a waiting
      // SendMessageTimeout wakes with result 0. The exception is then rethrown.
      q.InCrossThreadSend = saved;
      std::lock_guard<std::mutex> lock(m->Lock);
      m->Done = true;
      m->Cv.notify_all();
      throw;
    }
    q.InCrossThreadSend = saved;
    std::lock_guard<std::mutex> lock(m->Lock);
    m->Result = r;
    m->Done = true;
    m->Cv.notify_all();
  }
  return any;
}

// Scans in arrival order and takes the first match. A non-UI queue has no windows, so a real
// window filter excludes all of its posted messages, while null or -1 accepts them. With remove
// false the message is copied and stays queued.
bool TakePosted(TThreadQueue& q, MSG* out, HWND filter, UINT minMsg, UINT maxMsg, bool remove) {
  std::lock_guard<std::mutex> lock(q.Lock);
  for (auto it = q.Posted.begin(); it != q.Posted.end(); ++it) {
    if (!InFilter(it->message, minMsg, maxMsg)) continue;
    if (q.IsUI && !HwndMatches(it->hwnd, filter)) continue;
    if (!q.IsUI && filter && filter != reinterpret_cast<HWND>(-1)) continue;
    *out = *it;
    if (remove) q.Posted.erase(it);
    return true;
  }
  return false;
}

// The quit is a flag, not a queued entry, so Retrieve reports it only after posted messages and
// input. A filter naming a window hides it, and with remove false the flag stays set.
bool TakeQuit(TThreadQueue& q, MSG* out, HWND filter, UINT minMsg, UINT maxMsg, bool remove) {
  std::lock_guard<std::mutex> lock(q.Lock);
  if (!q.QuitPosted || !InFilter(WM_QUIT, minMsg, maxMsg)) return false;
  if (filter && filter != reinterpret_cast<HWND>(-1)) return false;
  *out = MSG();
  out->message = WM_QUIT;
  out->wParam = static_cast<WPARAM>(q.QuitCode);
  if (remove) q.QuitPosted = false;
  return true;
}

// WM_PAINT is built from pending update regions, not queued, so nothing is removed here; the same
// window keeps producing it until it is validated. A filter of -1 never yields WM_PAINT.
bool TakePaint(MSG* out, HWND filter, UINT minMsg, UINT maxMsg) {
  if (!InFilter(WM_PAINT, minMsg, maxMsg)) return false;
  TWnd* w = FindWindowToPaint(filter == reinterpret_cast<HWND>(-1) ? nullptr : filter);
  if (!w || filter == reinterpret_cast<HWND>(-1)) return false;
  *out = MSG();
  out->hwnd = w->Handle;
  out->message = WM_PAINT;
  return true;
}

// One pass over every source of messages; true when a message was found.
bool Retrieve(TThreadQueue& q, MSG* out, HWND filter, UINT minMsg, UINT maxMsg, bool remove) {
  // Priority on the UI thread is sends, then posted messages, input, quit, paint and finally timer
  // messages. Sends run again after events and timers are pumped, so those that arrived meanwhile
  // are answered before any posted message is looked at.
  RunIncomingSends(q);
  if (q.IsUI) {
    BE().PumpEvents();
    if (RunDueSystemTimers()) {
      // A scheduled callback may have changed what a waiting loop is waiting for: the next
      // wait returns at once so that the loop looks again.
      std::lock_guard<std::mutex> lock(q.Lock);
      q.Signalled = true;
    }
    RunIncomingSends(q);
    if (TakePosted(q, out, filter, minMsg, maxMsg, remove)) return true;
    if (TakeInput(out, filter, minMsg, maxMsg, remove)) return true;
    // Routing input may itself have posted (a mouse-leave notice): take it in this call.
    if (TakePosted(q, out, filter, minMsg, maxMsg, remove)) return true;
    if (TakeQuit(q, out, filter, minMsg, maxMsg, remove)) return true;
    if (TakePaint(out, filter, minMsg, maxMsg)) return true;
    return TakeTimerMessage(out, filter, minMsg, maxMsg, remove);
  }
  // A non-UI thread's queue holds only posted messages and the quit flag.
  if (TakePosted(q, out, filter, minMsg, maxMsg, remove)) return true;
  return TakeQuit(q, out, filter, minMsg, maxMsg, remove);
}

void WaitForQueue(TThreadQueue& q) {
  if (q.IsUI) {
    // Drawing is presented whenever the UI thread is about to sleep, which is how the back buffer
    // reaches the screen once the queue runs empty.
    PresentAll();
    {
      std::lock_guard<std::mutex> lock(q.Lock);
      // A wake that came in since the last Retrieve is consumed here instead of being slept
      // through.
      if (!q.Posted.empty() || !q.Sent.empty() || q.Signalled) {
        q.Signalled = false;
        return;
      }
    }
    // Only timers still to come limit the wait: one that is due but was filtered out must not
    // turn the wait into a spin.
    uint64_t due;
    int64_t timeout = -1;
    uint64_t now = Now();
    // The wait is bounded by the next timer. For example, a timer due 30 ms from now gives a 30 ms
    // wait, and with no timer the wait is unbounded (-1).
    if (NextDueTime(&due, now)) timeout = static_cast<int64_t>(due - now);
    BE().Wait(timeout);
    std::lock_guard<std::mutex> lock(q.Lock);
    q.Signalled = false;
    return;
  }
  std::unique_lock<std::mutex> lock(q.Lock);
  // QuitPosted is part of the predicate so that PostQuitMessage from this thread's own queue ends
  // the wait. Signalled covers wakes with nothing queued.
  q.Cv.wait(lock, [&] { return !q.Posted.empty() || !q.Sent.empty() || q.QuitPosted || q.Signalled; });
  q.Signalled = false;
}

// The last removed message feeds GetMessageTime and GetMessagePos.
void RememberMessage(TThreadQueue& q, const MSG& m) { q.LastMsg = m; }

// A WM_TIMER with a nonzero lParam carries a TIMERPROC. It is called directly with the current
// tick count instead of going through a window.
LRESULT DefaultHandlerForTimer(const MSG* msg) {
  auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
  proc(msg->hwnd, WM_TIMER, msg->wParam, static_cast<DWORD>(GetTickCount64()));
  return 0;
}
}  // namespace

// The first call fixes the thread's queue. The UI thread, or any thread before a UI thread is
// recorded, gets the shared UI queue, and every other thread gets its own. Each is registered by
// thread id so that PostThreadMessage can find it.
std::shared_ptr<TThreadQueue> CurrentQueue() {
  if (tQueue) return tQueue;
  TWindowSystem& s = Sys();
  if (OnUIThread() || s.UIThread == std::thread::id()) {
    if (s.UIThread == std::thread::id()) RequireUIThread("GetMessage");
    tQueue = s.UIQueue;
  } else {
    tQueue = std::make_shared<TThreadQueue>();
    tQueue->ThreadId = GetCurrentThreadId();
  }
  std::lock_guard<std::mutex> lock(gQueuesLock);
  gQueues[tQueue->ThreadId] = tQueue;
  return tQueue;
}

// The UI thread's id is answered from the window system without the map. Other ids are looked up
// in gQueues, and an entry whose queue has expired is erased and null is returned.
std::shared_ptr<TThreadQueue> FindQueue(DWORD threadId) {
  TWindowSystem* s = SysIfStarted();
  if (s && s->UIThreadId == threadId && s->UIThread != std::thread::id()) return s->UIQueue;
  std::lock_guard<std::mutex> lock(gQueuesLock);
  auto it = gQueues.find(threadId);
  if (it == gQueues.end()) return nullptr;
  auto q = it->second.lock();
  if (!q) gQueues.erase(it);
  return q;
}

// Signalled is set under the lock before waking, so a waiter that checks afterwards returns at
// once instead of missing the wake. The UI queue sleeps in the backend and is woken there; other
// queues use the condition variable.
void WakeQueue(TThreadQueue& q) {
  {
    std::lock_guard<std::mutex> lock(q.Lock);
    q.Signalled = true;
  }
  if (q.IsUI) {
    if (TWindowSystem* s = SysIfStarted())
      if (s->Backend) s->Backend->Wake();
  } else {
    q.Cv.notify_all();
  }
}

// Drops posted messages for the window and completes senders waiting on it. The sent messages are
// signalled only after the queue lock is released, so the queue lock and a message's lock are
// never held together here.
void ForgetWindowMessages(HWND hwnd) {
  TWindowSystem& s = Sys();
  std::vector<std::shared_ptr<TSentMessage>> answered;
  {
    std::lock_guard<std::mutex> lock(s.UIQueue->Lock);
    auto& p = s.UIQueue->Posted;
    p.erase(std::remove_if(p.begin(), p.end(), [&](const MSG& m) { return m.hwnd == hwnd; }), p.end());
    auto& sent = s.UIQueue->Sent;
    for (auto it = sent.begin(); it != sent.end();) {
      if ((*it)->Hwnd == hwnd) {
        answered.push_back(*it);
        it = sent.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Senders waiting on a destroyed window get 0.
  for (auto& m : answered) {
    std::lock_guard<std::mutex> lock(m->Lock);
    m->Done = true;
    m->Cv.notify_all();
  }
}

bool QueueSent(TWindowSystem& s, const std::shared_ptr<TSentMessage>& m) {
  {
    // Checked under the queue's lock: destruction releases the handle before it clears the
    // queue of the window's messages.
    std::lock_guard<std::mutex> lock(s.UIQueue->Lock);
    if (!IsLiveHandle(m->Hwnd)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return false;
    }
    // The wake happens outside the lock. When this returns false, nothing was queued.
    s.UIQueue->Sent.push_back(m);
  }
  WakeQueue(*s.UIQueue);
  return true;
}

// Drains without waiting. Reposting WM_QUIT sets the quit flag again, so the application's next
// GetMessage sees it; messages behind the quit stay queued.
void DefaultPump() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Leave the quit for the application's own loop.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

}  // namespace kvwin

using namespace kvwin;

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT r = 0;
  // There is no time limit. If the send fails, r stays 0.
  SendMessageTimeout(hwnd, msg, wParam, lParam, SMTO_NORMAL, INFINITE, &r);
  return r;
}

namespace {
// A message carried to the user-interface thread from another thread.
std::shared_ptr<TSentMessage> MakeSentMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto m = std::make_shared<TSentMessage>();
  m->Hwnd = hwnd;
  m->Msg = msg;
  m->WParam = wParam;
  m->LParam = lParam;
  return m;
}
}  // namespace

// On the UI thread the call dispatches directly, and the time limit and the unnamed flags
// parameter have no effect. From other threads the message is queued for the UI thread and this
// thread blocks on it.
bool SendMessageTimeout(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT, UINT timeoutMs,
                        LRESULT* result) {
  if (result) *result = 0;
  if (OnUIThread()) {
    TWnd* w = CheckHandle(hwnd);
    if (!w) return false;
    LRESULT r = Dispatch(w, msg, wParam, lParam);
    if (result) *result = r;
    return true;
  }
  // Another thread: carry the call to the user-interface thread and wait for its answer.
  TWindowSystem* s = SysIfStarted();
  if (!s || !IsLiveHandle(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  auto m = MakeSentMessage(hwnd, msg, wParam, lParam);
  if (!QueueSent(*s, m)) return false;
  // The message's lock is held while waiting. RunIncomingSends sets Done under that same lock, so
  // the notification cannot be lost between the check and the wait.
  std::unique_lock<std::mutex> lock(m->Lock);
  if (timeoutMs == INFINITE) {
    m->Cv.wait(lock, [&] { return m->Done; });
  } else {
    // The time limit is measured on the window layer's clock, polled in short waits so that a
    // virtual clock is honoured too.
    uint64_t deadline = GetTickCount64() + timeoutMs;
    while (!m->Done && GetTickCount64() < deadline) m->Cv.wait_for(lock, std::chrono::milliseconds(5));
    // On timeout the message is removed from the UI queue if it is still there, so it is not
    // dispatched after the caller has given up.
    if (!m->Done) {
      lock.unlock();
      std::lock_guard<std::mutex> ql(s->UIQueue->Lock);
      auto& sent = s->UIQueue->Sent;
      sent.erase(std::remove(sent.begin(), sent.end(), m), sent.end());
      SetLastError(ERROR_TIMEOUT);
      return false;
    }
  }
  if (result) *result = m->Result;
  return true;
}

// Like SendMessage, but off the UI thread it only queues the message, with NeedsAnswer false, and
// returns without waiting for the result.
bool SendNotifyMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (OnUIThread()) {
    TWnd* w = CheckHandle(hwnd);
    if (!w) return false;
    Dispatch(w, msg, wParam, lParam);
    return true;
  }
  TWindowSystem* s = SysIfStarted();
  if (!s || !IsLiveHandle(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  auto m = MakeSentMessage(hwnd, msg, wParam, lParam);
  m->NeedsAnswer = false;
  return QueueSent(*s, m);
}

// True only while RunIncomingSends is dispatching another thread's message. Sends made directly on
// the UI thread do not count, and a thread that never asked for a queue gets false.
bool InSendMessage() { return tQueue && tQueue->InCrossThreadSend; }

bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Broadcasting is allowed only on the UI thread. The result is true even if posting to an
  // individual window fails.
  if (hwnd == HWND_BROADCAST) {
    if (!OnUIThread()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return false;
    }
    for (HWND h : GetTopLevelWindows()) PostMessage(h, msg, wParam, lParam);
    return true;
  }
  TWindowSystem* s = SysIfStarted();
  if (!hwnd) {
    // A null window posts to the calling thread's own queue.
    auto q = CurrentQueue();
    MSG m;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = GetTickCount();
    {
      std::lock_guard<std::mutex> lock(q->Lock);
      q->Posted.push_back(m);
    }
    WakeQueue(*q);
    return true;
  }
  if (!s || !IsLiveHandle(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  MSG m;
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = GetTickCount();
  // The cursor position is stamped only when posting from the UI thread.
  if (OnUIThread()) m.pt = s->CursorPos;
  {
    std::lock_guard<std::mutex> lock(s->UIQueue->Lock);
    s->UIQueue->Posted.push_back(m);
  }
  WakeQueue(*s->UIQueue);
  return true;
}

// Only threads that have called CurrentQueue and whose queue is still alive can receive a thread
// message. The message has no window.
bool PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto q = FindQueue(threadId);
  if (!q) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return false;
  }
  MSG m;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = GetTickCount();
  {
    std::lock_guard<std::mutex> lock(q->Lock);
    q->Posted.push_back(m);
  }
  WakeQueue(*q);
  return true;
}

// Affects only the calling thread's queue. A second call before retrieval replaces the exit code.
void PostQuitMessage(int exitCode) {
  auto q = CurrentQueue();
  {
    std::lock_guard<std::mutex> lock(q->Lock);
    q->QuitPosted = true;
    q->QuitCode = exitCode;
  }
  WakeQueue(*q);
}

namespace {
// GetMessage repeats this after each wait, so a filter window destroyed while the caller is
// blocked raises an exception instead of waiting forever.
void CheckFilter(HWND filter) {
  if (filter && filter != reinterpret_cast<HWND>(-1) && !FromHandle(filter))
    throw EInvalidArgument("message filter names a window that does not exist");
}
}  // namespace

bool GetMessage(MSG* msg, HWND hwnd, UINT minFilter, UINT maxFilter) {
  if (!msg) throw EInvalidArgument("GetMessage: no message record");
  auto q = CurrentQueue();
  CheckFilter(hwnd);
  while (true) {
    if (Retrieve(*q, msg, hwnd, minFilter, maxFilter, true)) {
      RememberMessage(*q, *msg);
      // Returns false only for WM_QUIT, which removing also clears from the queue.
      return msg->message != WM_QUIT;
    }
    WaitForQueue(*q);
    CheckFilter(hwnd);
  }
}

bool PeekMessage(MSG* msg, HWND hwnd, UINT minFilter, UINT maxFilter, UINT removeFlags) {
  if (!msg) throw EInvalidArgument("PeekMessage: no message record");
  auto q = CurrentQueue();
  CheckFilter(hwnd);
  // Only removed messages are remembered for GetMessageTime and GetMessagePos.
  if (Retrieve(*q, msg, hwnd, minFilter, maxFilter, (removeFlags & PM_REMOVE) != 0)) {
    if (removeFlags & PM_REMOVE) RememberMessage(*q, *msg);
    return true;
  }
  // Nothing found on the UI thread: drawing is presented, as it would be before a wait.
  if (q->IsUI) PresentAll();
  return false;
}

// Always returns true. Looking for a message with remove false still runs due timers and backend
// events.
bool WaitMessage() {
  auto q = CurrentQueue();
  // Messages other threads sent count as arrivals: the caller may be waiting for their effect.
  if (RunIncomingSends(*q)) return true;
  MSG m;
  if (Retrieve(*q, &m, nullptr, 0, 0, false)) return true;
  WaitForQueue(*q);
  RunIncomingSends(*q);
  return true;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  // A timer procedure is called even when the message has no window.
  if (msg->message == WM_TIMER && msg->lParam) return DefaultHandlerForTimer(msg);
  if (!msg->hwnd) return 0;
  TWnd* w = FromHandle(msg->hwnd);
  if (!w) return 0;
  if (msg->message == WM_PAINT) {
    // The handler may destroy the window, so ref is checked before the window is touched again.
    // PaintSerial is sampled before dispatch and compared afterwards.
    TWndRef ref(w);
    uint64_t serial = w->PaintSerial;
    LRESULT r = Dispatch(w, WM_PAINT, msg->wParam, msg->lParam);
    // A handler that neither painted nor validated would get the same WM_PAINT for ever.
    if (ref.Alive() && w->PaintSerial == serial && NeedsPaint(w)) ValidateInternal(w, nullptr);
    return r;
  }
  return Dispatch(w, msg->message, msg->wParam, msg->lParam);
}

DWORD GetMessageTime() { return CurrentQueue()->LastMsg.time; }

DWORD GetMessagePos() {
  const MSG& m = CurrentQueue()->LastMsg;
  // X goes into the low word and Y into the high word, each cut to 16 bits. For example, (-2, 5)
  // packs as low word 0xFFFE and high word 5.
  return MAKELONG(static_cast<unsigned>(m.pt.X), static_cast<unsigned>(m.pt.Y));
}

void SetMessagePump(TMessagePump pump) {
  RequireUIThread("SetMessagePump");
  // A null pump restores DefaultPump.
  Sys().Pump = pump ? std::move(pump) : TMessagePump(DefaultPump);
}

void ProcessPendingMessages() {
  RequireUIThread("ProcessPendingMessages");
  TWindowSystem& s = Sys();
  // PumpDepth counts nested pumps and is decremented on both the normal and the exception path.
  ++s.PumpDepth;
  try {
    TMessagePump pump = s.Pump;  // a copy: the pump may replace itself
    pump();
  } catch (...) {
    --s.PumpDepth;
    throw;
  }
  --s.PumpDepth;
  PresentAll();
}

}  // namespace kalvora
