// Event registrations that end: an EventRevoker holds the source of one event, the token its
// add_* method gave and its remove_* method, and removes the registration when it goes. A web
// view keeps every registration of the shell in one EventRevokers and destroys it when the web
// view goes, so the runtime drops our handlers (and what they keep alive) at that point rather
// than whenever it gets round to it.
#pragma once

#include <windows.h>

#include <eventtoken.h>

#include <new>
#include <utility>
#include <vector>

#include "win/base/system_error.h"
#include "win/com/com_handler.h"

namespace quivo::win {

class EventRevoker {
  public:
    EventRevoker() = default;

    // Keeps a reference to `source` and removes `token` from it with `remove` on destruction.
    template <class Source, class Owner>
    EventRevoker(Source* source, HRESULT (STDMETHODCALLTYPE Owner::*remove)(EventRegistrationToken),
                 EventRegistrationToken token)
        : source_(static_cast<Owner*>(source)),
          // A member pointer may be cast to another member pointer type and back; the thunk
          // casts it back before calling, which keeps the one revoker type for every source.
          remove_(reinterpret_cast<RemoveMethod>(remove)),
          thunk_(&call_remove<Owner>),
          token_(token) {
        if (source_ != nullptr) {
            source_->AddRef();
        }
    }

    EventRevoker(EventRevoker&& other) noexcept { swap(other); }
    EventRevoker& operator=(EventRevoker&& other) noexcept {
        EventRevoker taken(std::move(other));
        swap(taken);
        return *this;
    }
    EventRevoker(const EventRevoker&) = delete;
    EventRevoker& operator=(const EventRevoker&) = delete;
    ~EventRevoker() { revoke(); }

    // Removes the registration now; later calls do nothing.
    void revoke() noexcept {
        if (source_ == nullptr) {
            return;
        }
        IUnknown* source = std::exchange(source_, nullptr);
        thunk_(source, remove_, token_);
        source->Release();
    }

    explicit operator bool() const { return source_ != nullptr; }

  private:
    using RemoveMethod = HRESULT (STDMETHODCALLTYPE IUnknown::*)(EventRegistrationToken);
    using Thunk = void (*)(IUnknown*, RemoveMethod, EventRegistrationToken);

    template <class Owner>
    static void call_remove(IUnknown* source, RemoveMethod remove, EventRegistrationToken token) {
        using OwnerRemove = HRESULT (STDMETHODCALLTYPE Owner::*)(EventRegistrationToken);
        // A source that refuses the removal has nothing more to do with our handler either way.
        (void)(static_cast<Owner*>(source)->*reinterpret_cast<OwnerRemove>(remove))(token);
    }

    void swap(EventRevoker& other) noexcept {
        std::swap(source_, other.source_);
        std::swap(remove_, other.remove_);
        std::swap(thunk_, other.thunk_);
        std::swap(token_, other.token_);
    }

    IUnknown* source_ = nullptr;
    RemoveMethod remove_ = nullptr;
    Thunk thunk_ = nullptr;
    EventRegistrationToken token_{};
};

// The registrations of one web view, removed newest first when the collection goes or is
// revoked.
class EventRevokers {
  public:
    EventRevokers() = default;
    EventRevokers(EventRevokers&&) = default;
    EventRevokers& operator=(EventRevokers&& other) noexcept {
        revoke_all();
        revokers_ = std::move(other.revokers_);
        return *this;
    }
    ~EventRevokers() { revoke_all(); }

    // Registers `handler` with `add_method` on `source` and keeps the registration for
    // `remove_method`. A registration that cannot be kept is removed again at once, and the
    // error returned. Never throws (memory running out for the error's text ends the run), so a
    // caller holding the handler needs no clean-up path for it.
    template <class Source, class Owner, class Handler>
    Status add(Source& source,
               HRESULT (STDMETHODCALLTYPE Owner::*add_method)(Handler*, EventRegistrationToken*),
               HRESULT (STDMETHODCALLTYPE Owner::*remove_method)(EventRegistrationToken),
               Handler* handler) noexcept {
        if (handler == nullptr) {
            return hresult_error(E_POINTER);
        }
        try {
            revokers_.reserve(revokers_.size() + 1);
        } catch (const std::bad_alloc&) {
            return hresult_error(E_OUTOFMEMORY);
        }
        EventRegistrationToken token{};
        if (const HRESULT added = (static_cast<Owner&>(source).*add_method)(handler, &token);
            FAILED(added)) {
            return hresult_error(added);
        }
        revokers_.emplace_back(&source, remove_method, token);  // room was reserved: cannot throw
        return success();
    }

    // Registers a new handler that runs `body` (called with the handler's Invoke arguments):
    // one line per event.
    template <class Source, class Owner, class Handler, class Body>
    Status on(Source& source,
              HRESULT (STDMETHODCALLTYPE Owner::*add_method)(Handler*, EventRegistrationToken*),
              HRESULT (STDMETHODCALLTYPE Owner::*remove_method)(EventRegistrationToken),
              Body&& body) {
        const Microsoft::WRL::ComPtr<Handler> handler =
            make_handler<Handler>(std::forward<Body>(body));
        if (!handler) {
            return hresult_error(E_OUTOFMEMORY);
        }
        return add(source, add_method, remove_method, handler.Get());
    }

    // Removes every registration, newest first.
    void revoke_all() noexcept {
        while (!revokers_.empty()) {
            revokers_.back().revoke();
            revokers_.pop_back();
        }
    }

    std::size_t size() const { return revokers_.size(); }

  private:
    std::vector<EventRevoker> revokers_;
};

}  // namespace quivo::win
