/*
 * The constructor listens and starts the acceptor thread, which hands each connection to a thread
 * running Serve; that reads the request, copies the matching Response and sends it. The test
 * thread and the serving threads share the answers and the request list under mutex_, while stop_
 * tells the loops to end. An answer has to be Set before its path is requested, or the client gets
 * 404.
 */
#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the tests of the update check: each
// path answers with a chosen status, headers and body; an answer may stay silent
// (the connection held open, nothing sent) or trickle its body. Every connection
// is served on its own thread and closed after one answer.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Testing {

class LocalHttpServer {
public:
    struct Response {
        int status = 200;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
        // Accepts the request and never answers.
        bool silent = false;
        // The body goes out in pieces of this many bytes with a pause after each.
        std::size_t chunkBytes = 0;
        // The pause follows the last piece too. It has no effect on a silent answer or on HEAD,
        // where no body is sent.
        int pauseMs = 0;
    };

    LocalHttpServer()
    {
        // A proxy of the environment never stands between the tests and this server.
        ::setenv("no_proxy", "127.0.0.1", 1);
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free one, so servers running side by side do not
        // collide. getsockname then reads the number back.
        address.sin_port = 0;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 16) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Started last, when the socket is listening and the port is known. A client that connects
        // earlier waits in the backlog of 16.
        acceptor_ = std::thread([this] { Accept(); });
    }

    ~LocalHttpServer()
    {
        // The order matters. The flag lets the loops end, and joining the acceptor first ensures
        // that no thread is added to connections_ while it is walked. The listener stays open
        // until nobody polls it.
        stop_ = true;
        acceptor_.join();
        for (std::thread& connection : connections_)
            connection.join();
        ::close(listener_);
    }

    // The threads hold a pointer to this object, so it must stay where it is.
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // Replaces an earlier answer for the path. Requests already being served keep the copy they
    // took.
    void Set(const std::string& path, Response response)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        responses_[path] = std::move(response);
    }
    void Set(const std::string& path, int status, std::string body = {})
    {
        Response response;
        response.status = status;
        response.body = std::move(body);
        Set(path, std::move(response));
    }

    int Port() const { return port_; }
    std::string Root() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string Url(const std::string& path) const { return Root() + path; }

    // "HEAD /path", "GET /path", in the order they arrived.
    std::vector<std::string> Requests() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

    // A port on 127.0.0.1 nobody listens on (taken, then given back).
    static int ClosedPort()
    {
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(probe);
        return ntohs(address.sin_port);
    }

private:
    void Accept()
    {
        while (!stop_) {
            pollfd waiting{listener_, POLLIN, 0};
            // The 20 ms limit lets the loop look at stop_ again. Blocking in accept would keep the
            // destructor waiting in join.
            if (::poll(&waiting, 1, 20) <= 0)
                continue;
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection >= 0)
                connections_.emplace_back([this, connection] { Serve(connection); });
        }
    }

    // False once the server stops or the client has gone.
    bool Wait(int connection, int milliseconds) const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!stop_ && std::chrono::steady_clock::now() < end) {
            pollfd waiting{connection, POLLIN, 0};
            // Readable means either data or a closed connection. Peeking tells them apart without
            // taking the byte: 0 is an orderly close, below 0 an error.
            if (::poll(&waiting, 1, 10) > 0) {
                char byte;
                if (::recv(connection, &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0)
                    return false;
            }
        }
        return !stop_;
    }

    bool Send(int connection, const char* data, std::size_t size) const
    {
        while (size > 0) {
            // send may take only a part, so the loop moves on by what was accepted. MSG_NOSIGNAL
            // turns a client that has gone into an error return; otherwise SIGPIPE could end the
            // whole test program.
            const ssize_t sent = ::send(connection, data, size, MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            data += sent;
            size -= static_cast<std::size_t>(sent);
        }
        return true;
    }

    void Serve(int connection)
    {
        std::string request;
        char buffer[4096];
        // Reads up to the blank line that ends the headers, however many pieces they arrive in.
        while (request.find("\r\n\r\n") == std::string::npos && !stop_) {
            pollfd waiting{connection, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0)
                continue;
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            request.append(buffer, static_cast<std::size_t>(got));
        }
        // For "GET /file HTTP/1.1" the method is "GET", pathStart is 4 and the next space is at 9,
        // so the path is the 5 characters "/file".
        const std::string line = request.substr(0, request.find("\r\n"));
        const std::string method = line.substr(0, line.find(' '));
        const std::size_t pathStart = line.find(' ') + 1;
        const std::string path = line.substr(pathStart, line.find(' ', pathStart) - pathStart);
        Response response;
        response.status = 404;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Recorded before anything is sent, so a client that has its answer also finds its
            // request in the list.
            requests_.push_back(method + " " + path);
            const auto found = responses_.find(path);
            // A copy, so that the lock is not held while a slow or silent answer is under way.
            if (found != responses_.end())
                response = found->second;
        }
        if (response.silent) {
            while (Wait(connection, 50)) {
            }
            ::close(connection);
            return;
        }
        std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) + "\r\n";
        // The full length is announced for HEAD as well, although no body follows.
        head += "Content-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n";
        for (const auto& [name, value] : response.headers)
            head += name + ": " + value + "\r\n";
        head += "\r\n";
        bool open = Send(connection, head.data(), head.size());
        if (method != "HEAD") {
            // An empty body makes the step 0, but then the loop does not run at all. With pieces
            // of 100 a body of 250 bytes goes out as 100, 100 and 50.
            const std::size_t chunk = response.chunkBytes == 0 ? response.body.size() : response.chunkBytes;
            for (std::size_t at = 0; open && at < response.body.size(); at += chunk) {
                open = Send(connection, response.body.data() + at, std::min(chunk, response.body.size() - at));
                if (open && response.pauseMs > 0)
                    open = Wait(connection, response.pauseMs);
            }
        }
        ::shutdown(connection, SHUT_WR);
        ::close(connection);
    }

    // Other codes get a neutral word; the tests check the number.
    static std::string Reason(int status)
    {
        switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        default:
            return "Status";
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    std::vector<std::thread> connections_;  // touched by the acceptor only, until it is joined
    // Guards responses_ and requests_. Mutable because the const Requests() has to lock it.
    mutable std::mutex mutex_;
    std::map<std::string, Response> responses_;
    std::vector<std::string> requests_;
};

}  // namespace Testing
