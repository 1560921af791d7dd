#pragma once
// One libcurl easy handle talking FTP or SFTP to one server. The handle keeps
// its connection between requests, so a Connect followed by an upload logs in
// once. Used by one thread at a time.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

typedef void CURL;

namespace App {

struct FTPConnectionDetails;

class CurlSession {
public:
    // Told the bytes sent so far and the total; false ends the transfer.
    using ProgressFunction = std::function<bool(std::int64_t current, std::int64_t total)>;

    // Outcome of a request: the libcurl code and its message on one line.
    struct Result {
        int code = 0;
        std::string message;
        bool Ok() const { return code == 0; }
        // The connection or the login failed, not the request itself.
        bool IsConnectFailure() const;
        bool IsAborted() const;
        // The connection broke or stalled during the transfer.
        bool IsDisconnect() const;
    };

    // A connect error with the server's key fingerprint when the key was refused
    // ("SHA256:..."), else empty.
    static std::string RefusedKeyFingerprint(const Result& result);

    CurlSession();
    ~CurlSession();
    CurlSession(const CurlSession&) = delete;
    CurlSession& operator=(const CurlSession&) = delete;

    void SetDetails(const FTPConnectionDetails& details);
    // Drops the connection.
    void Close();
    bool IsConnected() const { return connected_; }

    // Connects and logs in (a request without body on the login folder).
    Result Connect(const ProgressFunction& progress);
    // Sends the file under a part name of its own in the login folder (a name no
    // other upload takes), then gives the whole part the name by a rename,
    // replacing a file of that name (by the server's own rename, else by renaming
    // the earlier file aside first and removing it only once the new one has the
    // name). The part takes the name only when the server holds all of it and the
    // name still holds what it held when this upload began: a file another upload
    // put there meanwhile is never replaced, and this upload fails. A rename whose
    // answer is an error, or is lost with the connection, counts as done when the
    // server then shows the part gone and a file of this upload's size under the
    // name. A transfer or rename that fails leaves the server's earlier file as it
    // was and removes the part where the server lets it (not after an abort: the
    // server is not asked again).
    // token: the upload's own (NewUploadToken), naming its part file.
    Result Upload(std::FILE* file, std::int64_t size, const std::string& remoteName, const std::string& token,
                  const ProgressFunction& progress);
    // The name an upload has until it is whole: ".<name>.<token>.part", the token
    // of that upload's own.
    static std::string PartName(const std::string& remoteName, const std::string& token);
    // The name the earlier file of an upload's name has while the new one takes
    // its place, where the server's rename will not replace it: ".<name>.<token>.previous".
    static std::string AsideName(const std::string& remoteName, const std::string& token);
    // Sixteen hexadecimal digits no other upload of this or another computer is
    // likely ever to have drawn.
    static std::string NewUploadToken();
    // Runs the protocol's quote commands (FTP "RNFR x", SFTP "rename x y" ...).
    Result Quote(const std::vector<std::string>& commands);
    // Runs FTP commands on the connection and gives the server's answers to them
    // (and to the login, on a new connection) as they came, one a line.
    Result Command(const std::vector<std::string>& commands, std::string& replies);
    // The entry names of a folder ("/" the root, "" the login folder).
    Result ListNames(const std::string& folder, std::vector<std::string>& names);
    // The folder the FTP login starts in, after a request.
    std::string EntryPath() const;

private:
    enum class Presence { Present, Absent, Unknown };
    // What the server tells of a file: whether it is there, its size and its
    // modification time (-1 when not told).
    struct RemoteFile {
        Presence presence = Presence::Unknown;
        std::int64_t size = -1;
        std::int64_t time = -1;
        bool operator==(const RemoteFile&) const = default;
    };

    // The address of a path below the server (path starting with "/").
    std::string Address(const std::string& path) const;
    // The path of a file of the login folder, escaped for an address.
    std::string EscapedPath(const std::string& name) const;
    // One rename or removal in the login folder by the protocol's own command.
    Result Rename(const std::string& from, const std::string& to);
    Result Remove(const std::string& name);
    // Whether the login folder holds the file, its size and time.
    RemoteFile Stat(const std::string& name);
    Presence Find(const std::string& name) { return Stat(name).presence; }
    // Whether the FTP server offers a file's CRC-32 (FEAT lists "HASH" with
    // CRC32); asked once for the server.
    bool OffersCrc32();
    // The file's CRC-32 as the server computes it; false when it tells none.
    bool ServerCrc32(const std::string& name, std::uint32_t& crc);
    // The file is this upload's: of its size, and of its CRC-32 where the server tells it.
    bool HoldsUpload(const RemoteFile& file, const std::string& name, std::int64_t size);
    // The part is gone and the name holds this upload.
    bool NameHoldsUpload(const std::string& part, const std::string& name, std::int64_t size);
    // The uploaded part under the name; see Upload.
    Result PutInPlace(const std::string& part, const std::string& name, std::int64_t size, const std::string& token);
    // Resets the handle's options to the session's common ones.
    void Prepare(const ProgressFunction* progress);
    Result Perform();

    CURL* curl_ = nullptr;
    bool sftp_ = true;
    std::string host_;
    int port_ = 22;
    std::string user_;
    std::string password_;
    std::string hostKey_;
    std::atomic<bool> connected_{false};
    // Whether the server offers CRC-32s (-1: not asked yet), and the upload's own.
    int offersCrc32_ = -1;
    bool uploadCrcKnown_ = false;
    std::uint32_t uploadCrc_ = 0;
    char errorBuffer_[256] = {};
};

}  // namespace App
