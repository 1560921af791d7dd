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
        // What a successful upload left on the server beside its file (the
        // earlier file it could not remove); a failure says it in its message.
        std::vector<std::string> notes;
        // An upload placed where the server could not show whether another
        // upload of the name was under way, or what its file of the name held:
        // the notes say which.
        bool unconfirmed = false;
        // The whole upload had reached the server (an abort then came while it
        // was put in place): the message says what the server holds.
        bool reachedServer = false;
    };

    // How long putting an upload in place waits, the same for every session:
    // a listing of the folder may take listSeconds; a placing file or lock
    // folder of another upload counts as under way for liveSeconds from when
    // this program first saw it; while this upload waits for another one, the
    // folder is listed again every pollMilliseconds.
    struct PlacingTimes {
        long listSeconds = 30;
        std::int64_t liveSeconds = 600;
        long pollMilliseconds = 500;
    };
    static void SetPlacingTimes(const PlacingTimes& times);
    static PlacingTimes GetPlacingTimes();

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
    // other upload takes), then gives the whole part the name, replacing a file of
    // that name (by the server's own rename, else by renaming the earlier file
    // aside first and removing it only once the new one has the name). Two
    // uploads never put one name in place at once, on servers whose rename
    // replaces a file as on those whose rename refuses a taken name: the whole
    // part first takes the name's lock folder (LockName, made by the server's
    // mkdir, which fails when it exists: an upload that finds it taken gives way
    // and fails) and a placing name of this upload's own, its mark on the name.
    // An upload that finds another upload's placing file of the name in the
    // folder's listing gives way when that file's placing name sorts before its
    // own, else waits until that file is gone (placed, or given way); a lock
    // folder or placing file counts as under way for ten minutes (PlacingTimes)
    // from when this program first saw it, or until it is ten minutes older
    // than this upload's own by the server's clock. Where the server takes no
    // lock folder and shows no listing (refused, or slower than PlacingTimes),
    // or does not tell its file of the name, the upload is placed unconfirmed
    // (Result::unconfirmed, the notes saying what the server would not show):
    // never told as a plain success. The part takes the name only when the
    // server holds all of it and, just before the rename, the name still holds
    // what it held when this upload began (its size and time, and its CRC-32
    // where the FTP server tells one): a file another upload put there meanwhile
    // is never replaced, moved aside or removed, and this upload fails. After the
    // rename the name must hold this upload (its size, time and CRC-32), else it
    // fails. A rename whose answer is an error, or is lost with the connection,
    // is looked at again on a connection of its own and counts as done when the
    // server shows the renamed file gone and the name holding this upload. The
    // progress function's false, asked between the steps of putting the upload
    // in place, stops before the final rename (this upload's files then removed
    // and the result saying the server's file is left as it was); a final rename
    // already sent is seen to its end, and the result is what the server holds. A
    // transfer or placing that fails leaves the server's earlier file as it was
    // and removes this upload's own files where the server lets it (not after an
    // abort: the server is not asked again). Whatever of its own it leaves on the
    // server (its part or placing file, the earlier file aside), the result says:
    // in the message of a failure, in the notes of a success.
    // token: the upload's own (NewUploadToken), naming its part file.
    Result Upload(std::FILE* file, std::int64_t size, const std::string& remoteName, const std::string& token,
                  const ProgressFunction& progress);
    // The name an upload has until it is whole: ".<name>.<token>.part", the token
    // of that upload's own.
    static std::string PartName(const std::string& remoteName, const std::string& token);
    // The name the whole upload has while it is put in place, seen by the other
    // uploads of the name in the folder's listing: "<name>.<token>.placing".
    static std::string PlacingName(const std::string& remoteName, const std::string& token);
    // The name the earlier file of an upload's name has while the new one takes
    // its place, where the server's rename will not replace it: ".<name>.<token>.previous".
    static std::string AsideName(const std::string& remoteName, const std::string& token);
    // The folder an upload makes while it puts its file in place under the name:
    // ".<name>.lock".
    static std::string LockName(const std::string& remoteName);
    // Sixteen hexadecimal digits no other upload of this or another computer is
    // likely ever to have drawn.
    static std::string NewUploadToken();
    // Runs the protocol's quote commands (FTP "RNFR x", SFTP "rename x y" ...).
    Result Quote(const std::vector<std::string>& commands);
    // Runs FTP commands on the connection and gives the server's answers to them
    // (and to the login, on a new connection) as they came, one a line.
    Result Command(const std::vector<std::string>& commands, std::string& replies);
    // The entry names of a folder ("/" the root, "" the login folder); a
    // timeout above 0 ends a listing that takes longer.
    Result ListNames(const std::string& folder, std::vector<std::string>& names, long timeoutSeconds = 0);
    // The folder the FTP login starts in, after a request.
    std::string EntryPath() const;

private:
    enum class Presence { Present, Absent, Unknown };
    // What the server tells of a file: whether it is there, its size and its
    // modification time (-1 when not told), and its CRC-32 where asked and told.
    struct RemoteFile {
        Presence presence = Presence::Unknown;
        std::int64_t size = -1;
        std::int64_t time = -1;
        bool crcKnown = false;
        std::uint32_t crc = 0;
        // The server told its size or its time.
        bool Told() const { return size >= 0 || time >= 0; }
        // Of the size, time and CRC-32 of the file seen before, as far as both tell a CRC-32.
        bool SameAs(const RemoteFile& before) const
        {
            return size == before.size && time == before.time && (!before.crcKnown || !crcKnown || crc == before.crc);
        }
    };

    // The address of a path below the server (path starting with "/").
    std::string Address(const std::string& path) const;
    // The path of a file of the login folder, escaped for an address.
    std::string EscapedPath(const std::string& name) const;
    // One rename or removal in the login folder by the protocol's own command.
    Result Rename(const std::string& from, const std::string& to);
    Result Remove(const std::string& name);
    // Whether the login folder holds the file, its size and time; with its
    // CRC-32 where the server tells one and withCrc asks for it.
    RemoteFile Stat(const std::string& name, bool withCrc = false);
    Presence Find(const std::string& name) { return Stat(name).presence; }
    // Whether the FTP server offers a file's CRC-32 (FEAT lists "HASH" with
    // CRC32); asked once for the server.
    bool OffersCrc32();
    // The file's CRC-32 as the server computes it; false when it tells none.
    bool ServerCrc32(const std::string& name, std::uint32_t& crc);
    // The file is this upload's: of its size, of the time its placing file has
    // (own), and of its CRC-32 where the server tells it.
    bool HoldsUpload(const RemoteFile& file, const std::string& name, std::int64_t size, const RemoteFile& own);
    enum class Holding { Same, Changed, Unknown };
    // Whether the name holds the file seen as before (or nothing, when nothing
    // was there): its size, time and CRC-32 as far as the server tells them;
    // Unknown when the server tells nothing of it now or then.
    Holding StillHolds(const std::string& name, const RemoteFile& before);
    enum class Listing { None, Found, Unknown };
    // The earliest placing name of another upload of the name under way (see
    // Upload) into other; Unknown when the server shows no listing.
    Listing OtherPlacing(const std::string& name, const std::string& token, const RemoteFile& own,
                         std::string& other);
    enum class Claim { Claimed, Taken, Unavailable };
    // The name's lock folder made for this upload; Taken when another upload
    // holds it, Unavailable when the server makes no folder (or will not remove
    // one left past its time). What it cannot remove of its own is noted.
    Claim ClaimName(const std::string& name, const std::string& token, std::vector<std::string>& notes);
    // The lock folder removed again; what is left is noted.
    void ReleaseName(const std::string& name, std::vector<std::string>& notes);
    // The uploaded part under the name; see Upload.
    Result PutInPlace(const std::string& part, const std::string& name, std::int64_t size, const std::string& token,
                      const RemoteFile& before);
    // PutInPlace once the lock folder is settled.
    Result PlaceClaimed(const std::string& part, const std::string& name, std::int64_t size,
                        const std::string& token, const RemoteFile& before, Claim claim);
    // The progress function said stop (asked between the steps of putting in place).
    bool AbortAsked(std::int64_t size) const { return placingProgress_ && !(*placingProgress_)(size, size); }
    // The key under which this program remembers when it first saw an entry of the server.
    std::string SeenKey(const std::string& entry) const;
    // The earlier file (before) renamed aside, the placing file onto the name,
    // then the earlier file removed; put back when the placing file cannot take
    // the name. refused: the final rename's answer.
    Result ReplaceThroughAside(const std::string& placing, const std::string& name, std::int64_t size,
                               const std::string& token, const RemoteFile& before, const RemoteFile& own,
                               Result refused);
    // This upload's placing file removed as it gives way to another upload, or
    // else renamed back to its part name; the result noting what is left.
    Result GiveWay(const std::string& placing, const std::string& part, Result result);
    // The earlier file from aside back under its name; what is left aside is noted.
    void PutBack(const std::string& aside, const std::string& name, std::vector<std::string>& notes);
    // This upload's own file removed from the server; the result as it was,
    // noting the file when it may be left there.
    Result Withdraw(const std::string& own, Result result);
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
    // The FTP server answers "no such file" for files it holds (seen of the
    // upload's whole part): its "no such file" tells nothing this upload.
    bool absentUntold_ = false;
    // The upload's progress function while its file is put in place.
    const ProgressFunction* placingProgress_ = nullptr;
    char errorBuffer_[256] = {};
};

}  // namespace App
