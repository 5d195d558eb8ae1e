// The thread primitives quivo.exe defines in place of the threads library's, linked here as there:
// locks exclude each other, a once function runs once while the others wait for it, a key's
// destructor runs when a thread that set a value ends, and each thread keeps its own exception
// state. Threads are started with CreateThread, as the shell does. A plain program: the test
// framework's threads (std::thread, condition variables) would link the threads library's own
// definitions beside these.
#include <windows.h>

#include <pthread.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

int failures = 0;

void check(bool holds, const char* what) {
    std::printf("%s: %s\n", holds ? "ok" : "FAILED", what);
    failures += holds ? 0 : 1;
}

// Runs `body(index)` on `count` threads started at once and waits for them all.
void on_threads(int count, const std::function<void(int)>& body) {
    struct Start {
        const std::function<void(int)>* body;
        int index;
    };
    std::vector<Start> starts;
    for (int index = 0; index < count; ++index) {
        starts.push_back({&body, index});
    }
    std::vector<HANDLE> threads;
    for (auto& start : starts) {
        HANDLE thread = CreateThread(
            nullptr, 0,
            [](void* parameter) -> DWORD {
                const auto* given = static_cast<Start*>(parameter);
                (*given->body)(given->index);
                return 0;
            },
            &start, 0, nullptr);
        if (thread != nullptr) {
            threads.push_back(thread);
        }
    }
    bool ended = true;
    for (HANDLE thread : threads) {
        ended = WaitForSingleObject(thread, 30000) == WAIT_OBJECT_0 && ended;
        CloseHandle(thread);
    }
    check(threads.size() == starts.size() && ended, "the threads start and end in time");
}

void locks_exclude_each_other_statically_or_explicitly_initialised() {
    std::mutex standard;  // the library's static initialiser, as every std::mutex
    pthread_mutex_t explicit_lock;
    check(pthread_mutex_init(&explicit_lock, nullptr) == 0, "a lock is initialised");
    long guarded_by_standard = 0;
    long guarded_by_explicit = 0;
    on_threads(8, [&](int) {
        for (int round = 0; round < 20000; ++round) {
            {
                const std::lock_guard hold(standard);
                guarded_by_standard = guarded_by_standard + 1;
            }
            pthread_mutex_lock(&explicit_lock);
            guarded_by_explicit = guarded_by_explicit + 1;
            pthread_mutex_unlock(&explicit_lock);
        }
    });
    check(guarded_by_standard == 8 * 20000, "a std::mutex excludes the other threads");
    check(guarded_by_explicit == 8 * 20000, "an initialised lock excludes the other threads");
    check(pthread_mutex_destroy(&explicit_lock) == 0, "a lock is destroyed");

    pthread_mutexattr_t attributes{};
    check(pthread_mutex_init(&explicit_lock, &attributes) != 0,
          "a lock of another kind than the default is refused");
}

std::atomic<int> once_runs{0};
std::atomic<bool> once_finished{false};

void slow_once() {
    once_runs.fetch_add(1);
    Sleep(100);
    once_finished.store(true);
}

void once_runs_once_and_others_wait_until_it_has_returned() {
    pthread_once_t once = PTHREAD_ONCE_INIT;
    std::atomic<int> returned_early{0};
    on_threads(8, [&](int) {
        pthread_once(&once, slow_once);
        if (!once_finished.load()) {
            returned_early.fetch_add(1);
        }
    });
    check(once_runs.load() == 1, "of eight threads at once, one runs the function");
    check(returned_early.load() == 0, "none returns before the function has");
    pthread_once(&once, slow_once);
    check(once_runs.load() == 1, "a later call runs nothing");
}

std::atomic<int> destroyed_values{0};
std::atomic<std::intptr_t> destroyed_sum{0};

void keys_hold_a_value_per_thread_and_destroy_it_when_the_thread_ends() {
    pthread_key_t key{};
    check(pthread_key_create(&key,
                             [](void* value) {
                                 destroyed_values.fetch_add(1);
                                 destroyed_sum.fetch_add(reinterpret_cast<std::intptr_t>(value));
                             }) == 0,
          "a key is made");
    std::atomic<int> own_value_seen{0};
    on_threads(6, [&](int index) {
        if (pthread_getspecific(key) != nullptr) {
            return;  // a new thread starts without a value
        }
        SetLastError(1234);
        if (index % 2 == 0) {
            pthread_setspecific(key, reinterpret_cast<void*>(std::intptr_t{index + 1}));
        }
        Sleep(20);  // every thread has set its value before any reads its own
        const auto seen = reinterpret_cast<std::intptr_t>(pthread_getspecific(key));
        if (seen == (index % 2 == 0 ? index + 1 : 0) && GetLastError() == 1234) {
            own_value_seen.fetch_add(1);
        }
    });
    check(own_value_seen.load() == 6,
          "each thread reads its own value, and reading keeps its last error");
    // Threads 0, 2 and 4 set 1, 3 and 5; the others set nothing and have nothing destroyed.
    check(destroyed_values.load() == 3 && destroyed_sum.load() == 1 + 3 + 5,
          "the values set are destroyed as their threads end, and only those");
}

void each_thread_keeps_its_own_exception_in_flight() {
    std::atomic<int> caught_own{0};
    on_threads(8, [&](int index) {
        for (int round = 0; round < 200; ++round) {
            try {
                try {
                    throw std::runtime_error(std::to_string(index));
                } catch (const std::exception&) {
                    Sleep(0);  // another thread throws while this one handles
                    throw;
                }
            } catch (const std::exception& failure) {
                if (failure.what() != std::to_string(index)) {
                    return;
                }
            }
        }
        caught_own.fetch_add(1);
    });
    check(caught_own.load() == 8, "each thread catches its own exceptions, rethrown or not");
}

}  // namespace

int main() {
    locks_exclude_each_other_statically_or_explicitly_initialised();
    once_runs_once_and_others_wait_until_it_has_returned();
    keys_hold_a_value_per_thread_and_destroy_it_when_the_thread_ends();
    each_thread_keeps_its_own_exception_in_flight();
    return failures == 0 ? 0 : 1;
}
