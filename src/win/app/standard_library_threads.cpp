// The few thread primitives the standard library's runtime asks for in quivo.exe: the lock of the
// exception allocator's emergency pool and of std::mutex, and the once flag and per-thread keys
// behind thread-local storage (each thread's exception state among it). The threads library's
// own objects define them beside everything else it has (threads, cancellation, condition
// variables, read-write locks: about 20 KB with their tables), all of which the shell leaves
// unused: it starts its threads with CreateThread and waits with Win32 objects. These
// definitions replace them in quivo.exe only; the test programs link the threads library. Only
// what the runtime calls is here: a program that needs more fails to link, it does not misbehave.
#include <windows.h>

#include <pthread.h>

#include <atomic>
#include <cerrno>

namespace {

// A mutex is one pointer: a slim reader-writer lock taken exclusively. A statically initialised
// one holds the threads library's initialiser (-1) until its first use turns it into an unlocked
// lock (0); a slim lock's own value is never -1.
SRWLOCK* slim_lock(pthread_mutex_t* mutex) {
    static_assert(sizeof(pthread_mutex_t) == sizeof(SRWLOCK));
    pthread_mutex_t initialiser = PTHREAD_MUTEX_INITIALIZER;
    __atomic_compare_exchange_n(mutex, &initialiser, 0, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE);
    return reinterpret_cast<SRWLOCK*>(mutex);
}

// A key's destructor runs when a thread that set a value ends. Fibre-local slots call back with
// the value only, so each key has a callback of its own that knows its destructor. The runtime
// makes one key; a few are allowed.
constexpr int kMostKeys = 4;
using KeyDestructor = void (*)(void*);
constinit std::atomic<KeyDestructor> key_destructors[kMostKeys] = {};
constinit std::atomic<int> keys_made{0};

template <int Key>
void WINAPI run_key_destructor(void* value) {
    if (value != nullptr) {
        if (const KeyDestructor destructor = key_destructors[Key].load()) {
            destructor(value);
        }
    }
}

constexpr PFLS_CALLBACK_FUNCTION kKeyCallbacks[kMostKeys] = {
    run_key_destructor<0>, run_key_destructor<1>, run_key_destructor<2>, run_key_destructor<3>};

enum OnceState : long { not_run = PTHREAD_ONCE_INIT, running, done };

}  // namespace

extern "C" {

int pthread_mutex_init(pthread_mutex_t* mutex, const pthread_mutexattr_t* attributes) {
    // Only the default kind: the runtime never asks for a recursive or checking one.
    if (attributes != nullptr) {
        return ENOTSUP;
    }
    *mutex = 0;
    return 0;
}

int pthread_mutex_destroy(pthread_mutex_t* mutex) {
    *mutex = PTHREAD_MUTEX_INITIALIZER;
    return 0;
}

int pthread_mutex_lock(pthread_mutex_t* mutex) {
    AcquireSRWLockExclusive(slim_lock(mutex));
    return 0;
}

int pthread_mutex_unlock(pthread_mutex_t* mutex) {
    ReleaseSRWLockExclusive(slim_lock(mutex));
    return 0;
}

// The first caller runs the function; any other waits until it has returned. Rare and short
// (the runtime's set-up of thread-local storage), so a waiter only yields.
int pthread_once(pthread_once_t* once, void (*function)()) {
    auto* state = reinterpret_cast<std::atomic<long>*>(once);
    static_assert(sizeof(std::atomic<long>) == sizeof(pthread_once_t));
    long seen = state->load(std::memory_order_acquire);
    if (seen == done) {
        return 0;
    }
    if (seen == not_run && state->compare_exchange_strong(seen, running)) {
        function();
        state->store(done, std::memory_order_release);
        return 0;
    }
    while (state->load(std::memory_order_acquire) != done) {
        SwitchToThread();
    }
    return 0;
}

int pthread_key_create(pthread_key_t* key, void (*destructor)(void*)) {
    const int slot = keys_made.fetch_add(1);
    if (slot >= kMostKeys) {
        return EAGAIN;
    }
    key_destructors[slot].store(destructor);
    const DWORD index = FlsAlloc(kKeyCallbacks[slot]);
    if (index == FLS_OUT_OF_INDEXES) {
        return EAGAIN;
    }
    *key = index;
    return 0;
}

void* pthread_getspecific(pthread_key_t key) {
    // The runtime's stored value is all it asks for: the last error stays the caller's.
    const DWORD error = GetLastError();
    void* value = FlsGetValue(key);
    SetLastError(error);
    return value;
}

int pthread_setspecific(pthread_key_t key, const void* value) {
    return FlsSetValue(key, const_cast<void*>(value)) ? 0 : EINVAL;
}

}  // extern "C"
