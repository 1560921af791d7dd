/*
 * Gives the transfer tests their GUI thread, notice recorder and password source, without a window
 * or a real secret store. Worker threads hand calls to QueueDispatcher, which keeps them in a
 * queue under one mutex until the owning thread takes them out in PumpUntil or Drain.
 * QueueDispatcher and FakeProfiles install themselves in the program's global hooks when
 * constructed and clear them when destroyed, so a test keeps each alive while transfers run and
 * has one of each at a time. Password questions go through FakeProfiles to real UploadCredentials,
 * backed by the fake store and asker, whose counters show what was consulted.
 */
#pragma once
// What the transfer tests share: a GUI dispatcher whose posted calls run on the
// test's thread when it pumps them (as the GUI thread runs them), an observer
// that records every notice, and a profile source with a fake secret store.

#include "app/GuiDispatcher.h"
#include "gui/main/online/FTP.h"
#include "gui/main/online/UploadCredentials.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace TransferTest {

class QueueDispatcher final : public App::GuiDispatcher {
public:
    QueueDispatcher() : owner_(std::this_thread::get_id()) { App::SetGuiDispatcher(this); }
    ~QueueDispatcher() { App::SetGuiDispatcher(nullptr); }

    void Synchronize(const std::function<void()>& call) override
    {
        // On the owner thread the call runs directly: queueing it and then waiting would block the
        // only thread that pumps the queue.
        if (std::this_thread::get_id() == owner_) {
            call();
            return;
        }
        bool done = false;
        // Capturing by reference works because this function does not return until done is set.
        // The owner thread has to be pumping, or the wait below does not end.
        Post([&] {
            // Runs before the mutex is taken, so the call may itself use Post, which locks the
            // same non-recursive mutex.
            call();
            std::lock_guard lock(mutex_);
            done = true;
            ran_.notify_all();
        });
        std::unique_lock lock(mutex_);
        ran_.wait(lock, [&] { return done; });
    }
    void Post(const std::function<void()>& call) override
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(call);
        posted_.notify_all();
    }
    // Runs posted calls on this thread until the condition holds; false after the time-out.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::seconds timeout = std::chrono::seconds(30))
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            std::function<void()> call;
            {
                std::unique_lock lock(mutex_);
                // The deadline is fixed at entry and does not move with each call. On time-out the
                // condition gets one last look, as it may have come true without a posted call to
                // wake this wait.
                if (!posted_.wait_until(lock, deadline, [&] { return !queue_.empty(); }))
                    return done();
                call = std::move(queue_.front());
                queue_.pop_front();
            }
            // Runs with the mutex released, so that the call can post further calls and workers
            // are not held up.
            call();
        }
        return true;
    }
    // Runs what is queued now and what arrives within the pause.
    void Drain(std::chrono::milliseconds pause = std::chrono::milliseconds(300))
    {
        const auto until = std::chrono::steady_clock::now() + pause;
        for (;;) {
            std::function<void()> call;
            {
                std::unique_lock lock(mutex_);
                // Waits out the whole pause even when the queue is empty, so a late notice that
                // should not come still has time to show up.
                if (!posted_.wait_until(lock, until, [&] { return !queue_.empty(); }))
                    return;
                call = std::move(queue_.front());
                queue_.pop_front();
            }
            call();
        }
    }

private:
    std::thread::id owner_;
    std::mutex mutex_;
    std::condition_variable posted_;
    std::condition_variable ran_;
    std::deque<std::function<void()>> queue_;
};

struct RecordingObserver final : App::FTPObserver {
    void TransferProgress(int percent) override { progress.push_back(percent); }
    void TransferFinished(int operation, int result) override { finished.emplace_back(operation, result); }

    std::vector<int> progress;
    std::vector<std::pair<int, int>> finished;
};

struct FakeSecretStore final : App::SecretStore {
    bool Lookup(const std::string& host, const std::string& user, std::string& password) override
    {
        ++lookups;
        // An empty stored password means that nothing is stored; the lookup is counted either way.
        if (stored.empty() || host.empty() || user.empty())
            return false;
        password = stored;
        return true;
    }
    std::string stored;
    int lookups = 0;
};

struct FakeAsker final : App::PasswordAsker {
    bool AskPassword(const std::string&, const std::string&, std::string& password) override
    {
        ++asked;
        password = answer;
        // An empty answer stands for a user who cancels the question.
        return !answer.empty();
    }
    std::string answer;
    int asked = 0;
};

// Stored profile 1 is the given server; the password through the credentials.
class FakeProfiles final : public App::FTPProfileSource {
public:
    FakeProfiles() : credentials(&store, &asker) { App::SetFTPProfileSource(this); }
    ~FakeProfiles() { App::SetFTPProfileSource(nullptr); }

    bool GetProfile(int account, App::FTPConnectionDetails& details) override
    {
        if (account != 1)
            return false;
        details.Host = host;
        details.User = user;
        details.HostKey = hostKey;
        return true;
    }
    bool GetPassword(const App::FTPConnectionDetails& details, std::string& password) override
    {
        return credentials.GetPassword(details.Host, details.User, password);
    }
    bool PasswordRefused(const App::FTPConnectionDetails& details) override
    {
        ++refused;
        return credentials.Forget(details.Host, details.User);
    }

    std::string host = "127.0.0.1";
    std::string user = "support";
    std::string hostKey = "u3ftZQBpfJUOKmk5g002jKWSnp2WCEkw9wsNWGMAai0";
    FakeSecretStore store;
    FakeAsker asker;
    // Declared after store and asker, so both exist before it receives their addresses and outlive
    // it.
    App::UploadCredentials credentials;
    int refused = 0;
};

}  // namespace TransferTest
