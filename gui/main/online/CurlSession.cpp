#include "gui/main/online/CurlSession.h"

#include "app/StringUtils.h"
#include "gui/main/online/FTP.h"

#include <curl/curl.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <mutex>
#include <random>

namespace App {

namespace {

constexpr long ConnectTimeoutSeconds = 15;
// A transfer slower than this many bytes a second for that many seconds has stalled.
constexpr long LowSpeedLimit = 1;
constexpr long LowSpeedSeconds = 60;

void InitialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

int OnProgress(void* data, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploadNow)
{
    const auto* progress = static_cast<const CurlSession::ProgressFunction*>(data);
    return (*progress)(uploadNow, uploadTotal) ? 0 : 1;
}

size_t AppendText(char* data, size_t size, size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

size_t DiscardText(char*, size_t size, size_t count, void*) { return size * count; }

// The CRC-32 of the whole open file, read from its start; the file is left at its start.
bool FileCrc32(std::FILE* file, std::uint32_t& crc)
{
    if (std::fseek(file, 0, SEEK_SET) != 0)
        return false;
    uLong value = crc32(0L, Z_NULL, 0);
    std::vector<unsigned char> buffer(1 << 16);
    for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0;)
        value = crc32(value, buffer.data(), static_cast<uInt>(got));
    const bool read = !std::ferror(file);
    std::clearerr(file);
    if (std::fseek(file, 0, SEEK_SET) != 0 || !read)
        return false;
    crc = static_cast<std::uint32_t>(value);
    return true;
}

// The key fingerprint as libcurl wants it: base64 with its padding, without the
// "SHA256:" that ssh-keygen prints before it.
std::string NormaliseFingerprint(std::string key)
{
    key = Utils::Trim(key);
    if (key.rfind("SHA256:", 0) == 0)
        key.erase(0, 7);
    while (!key.empty() && key.size() % 4 != 0)
        key += '=';
    return key;
}

class CurlList {
public:
    explicit CurlList(const std::vector<std::string>& items)
    {
        for (const std::string& item : items)
            list_ = curl_slist_append(list_, item.c_str());
    }
    ~CurlList() { curl_slist_free_all(list_); }
    CurlList(const CurlList&) = delete;
    CurlList& operator=(const CurlList&) = delete;
    curl_slist* get() const { return list_; }

private:
    curl_slist* list_ = nullptr;
};

}  // namespace

bool CurlSession::Result::IsConnectFailure() const
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_LOGIN_DENIED:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSH:
    case CURLE_FTP_WEIRD_SERVER_REPLY:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_URL_MALFORMAT:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_AUTH_ERROR:
        return true;
    default:
        return false;
    }
}

std::string CurlSession::PartName(const std::string& remoteName, const std::string& token)
{
    return "." + remoteName + "." + token + ".part";
}

std::string CurlSession::AsideName(const std::string& remoteName, const std::string& token)
{
    return "." + remoteName + "." + token + ".previous";
}

std::string CurlSession::NewUploadToken()
{
    static std::mutex mutex;
    static std::mt19937_64 generator = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(),
                           static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
        return std::mt19937_64(seed);
    }();
    std::uint64_t value = 0;
    {
        const std::lock_guard lock(mutex);
        value = generator();
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

bool CurlSession::Result::IsAborted() const { return code == CURLE_ABORTED_BY_CALLBACK; }

bool CurlSession::Result::IsDisconnect() const
{
    switch (code) {
    case CURLE_ABORTED_BY_CALLBACK:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
        return true;
    default:
        return false;
    }
}

std::string CurlSession::RefusedKeyFingerprint(const Result& result)
{
    // libssh2's back end names the key it got: "... Remote <base64> is not equal to <expected>".
    const std::string& message = result.message;
    const size_t start = message.find("Remote ");
    const size_t end = message.find(" is not equal");
    if (result.code != CURLE_PEER_FAILED_VERIFICATION || start == std::string::npos || end == std::string::npos ||
        end <= start + 7)
        return {};
    std::string key = message.substr(start + 7, end - start - 7);
    while (!key.empty() && key.back() == '=')
        key.pop_back();
    return "SHA256:" + key;
}

CurlSession::CurlSession()
{
    InitialiseCurlOnce();
    curl_ = curl_easy_init();
}

CurlSession::~CurlSession()
{
    if (curl_)
        curl_easy_cleanup(curl_);
}

void CurlSession::SetDetails(const FTPConnectionDetails& details)
{
    Close();
    sftp_ = details.ConnectionType == 1;
    host_ = details.Host;
    port_ = details.Port;
    user_ = details.User;
    password_ = details.Password;
    hostKey_ = NormaliseFingerprint(details.HostKey);
    offersCrc32_ = -1;
}

void CurlSession::Close()
{
    // A new handle drops the connection the old one kept.
    if (curl_)
        curl_easy_cleanup(curl_);
    curl_ = curl_easy_init();
    connected_ = false;
}

std::string CurlSession::Address(const std::string& path) const
{
    const std::string host = host_.find(':') != std::string::npos ? "[" + host_ + "]" : host_;
    return std::string(sftp_ ? "sftp://" : "ftp://") + host + ":" + std::to_string(port_) + path;
}

void CurlSession::Prepare(const ProgressFunction* progress)
{
    curl_easy_reset(curl_);
    errorBuffer_[0] = '\0';
    curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, errorBuffer_);
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    // Credentials go as options, never inside the address.
    curl_easy_setopt(curl_, CURLOPT_USERNAME, user_.c_str());
    curl_easy_setopt(curl_, CURLOPT_PASSWORD, password_.c_str());
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, ConnectTimeoutSeconds);
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, LowSpeedLimit);
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, LowSpeedSeconds);
    curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, sftp_ ? "sftp" : "ftp");
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, DiscardText);
    if (sftp_) {
        curl_easy_setopt(curl_, CURLOPT_SSH_AUTH_TYPES, CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD);
        // The configured key only; never a known-hosts file, never any key.
        curl_easy_setopt(curl_, CURLOPT_SSH_HOST_PUBLIC_KEY_SHA256, hostKey_.c_str());
    } else {
        curl_easy_setopt(curl_, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_NONE));
        curl_easy_setopt(curl_, CURLOPT_TRANSFERTEXT, 0L);  // binary
        curl_easy_setopt(curl_, CURLOPT_FTP_USE_EPSV, 1L);  // passive
    }
    if (progress) {
        curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, OnProgress);
        curl_easy_setopt(curl_, CURLOPT_XFERINFODATA, progress);
    }
}

CurlSession::Result CurlSession::Perform()
{
    Result result;
    if (sftp_ && hostKey_.empty()) {
        // Without a key to check, the server would be whoever answers.
        result.code = CURLE_PEER_FAILED_VERIFICATION;
        result.message = "No server host key is configured";
        return result;
    }
    const CURLcode code = curl_easy_perform(curl_);
    result.code = code;
    if (code != CURLE_OK) {
        result.message = OneLine(Utils::Trim(errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(code)));
        connected_ = false;
    } else {
        connected_ = true;
    }
    return result;
}

CurlSession::Result CurlSession::Connect(const ProgressFunction& progress)
{
    Prepare(&progress);
    curl_easy_setopt(curl_, CURLOPT_URL, Address(sftp_ ? "/~/" : "/").c_str());
    curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
    return Perform();
}

std::string CurlSession::EscapedPath(const std::string& name) const
{
    char* escaped = curl_easy_escape(curl_, name.c_str(), static_cast<int>(name.size()));
    const std::string inAddress = escaped ? escaped : "";
    curl_free(escaped);
    // Relative to the folder the login starts in: "~" is the SFTP home.
    return (sftp_ ? "/~/" : "/") + inAddress;
}

CurlSession::Result CurlSession::Upload(std::FILE* file, std::int64_t size, const std::string& remoteName,
                                        const std::string& token, const ProgressFunction& progress)
{
    // The file goes to a part name of its own and takes its own name only once
    // whole: a transfer that breaks off leaves no truncated file under that name,
    // the server's earlier file of the name stays as it was until the whole new
    // one replaces it, and two uploads of one name at once never write into one
    // part.
    const std::string part = PartName(remoteName, token);
    const RemoteFile before = Stat(remoteName);
    // Where the server tells a file's checksum, what it holds is checked by it too.
    uploadCrcKnown_ = OffersCrc32() && FileCrc32(file, uploadCrc_);
    Prepare(&progress);
    curl_easy_setopt(curl_, CURLOPT_URL, Address(EscapedPath(part)).c_str());
    curl_easy_setopt(curl_, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl_, CURLOPT_READDATA, file);
    curl_easy_setopt(curl_, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
    curl_easy_setopt(curl_, CURLOPT_APPEND, 0L);
    const Result sent = Perform();
    if (!sent.Ok()) {
        // A transfer the user stopped asks the server nothing more: it may be
        // the server that does not answer.
        if (!sent.IsAborted())
            (void)Remove(part);
        return sent;
    }
    Result refused;
    refused.code = CURLE_UPLOAD_FAILED;
    // The server holds the whole part.
    const RemoteFile arrived = Stat(part);
    if (arrived.presence == Presence::Absent || (arrived.size >= 0 && arrived.size != size)) {
        refused.message = "the server holds " +
                          (arrived.presence == Presence::Absent ? std::string("no part file")
                                                                : std::to_string(arrived.size) + " bytes") +
                          " of the " + std::to_string(size) + " sent";
        (void)Remove(part);
        return refused;
    }
    if (arrived.presence == Presence::Present && arrived.size == size && !HoldsUpload(arrived, part, size)) {
        refused.message = "the server's copy of the file differs from the file sent (its CRC-32)";
        (void)Remove(part);
        return refused;
    }
    // Another upload of the name reached the server while this one travelled:
    // its file is not replaced by this one.
    const RemoteFile now = Stat(remoteName);
    if (now.presence == Presence::Present && before.presence != Presence::Unknown && !(now == before)) {
        refused.message = "another upload of " + remoteName +
                          " reached the server while this one was sent; the server's file is left as it is";
        (void)Remove(part);
        return refused;
    }
    return PutInPlace(part, remoteName, size, token);
}

CurlSession::Result CurlSession::Rename(const std::string& from, const std::string& to)
{
    return Quote(sftp_ ? std::vector<std::string>{"rename \"" + from + "\" \"" + to + "\""}
                       : std::vector<std::string>{"RNFR " + from, "RNTO " + to});
}

CurlSession::Result CurlSession::Remove(const std::string& name)
{
    return Quote({sftp_ ? "rm \"" + name + "\"" : "DELE " + name});
}

CurlSession::RemoteFile CurlSession::Stat(const std::string& name)
{
    Prepare(nullptr);
    // A request without body on the file: its size and time asked (FTP) or its attributes (SFTP).
    curl_easy_setopt(curl_, CURLOPT_URL, Address(EscapedPath(name)).c_str());
    curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl_, CURLOPT_FILETIME, 1L);
    const Result found = Perform();
    RemoteFile file;
    if (found.Ok()) {
        file.presence = Presence::Present;
        curl_off_t size = -1;
        curl_off_t time = -1;
        if (curl_easy_getinfo(curl_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size) == CURLE_OK)
            file.size = size;
        if (curl_easy_getinfo(curl_, CURLINFO_FILETIME_T, &time) == CURLE_OK)
            file.time = time;
    } else if (found.code == CURLE_REMOTE_FILE_NOT_FOUND || found.code == CURLE_FTP_COULDNT_RETR_FILE) {
        file.presence = Presence::Absent;
    }
    return file;
}

bool CurlSession::OffersCrc32()
{
    if (sftp_)
        return false;
    if (offersCrc32_ < 0) {
        std::string replies;
        offersCrc32_ = 0;
        if (Command({"FEAT"}, replies).Ok())
            for (const std::string& line : Utils::Split(replies, '\n', false))
                if (Utils::UpperCase(Utils::Trim(line)).rfind("HASH", 0) == 0 &&
                    Utils::UpperCase(line).find("CRC32") != std::string::npos)
                    offersCrc32_ = 1;
    }
    return offersCrc32_ == 1;
}

bool CurlSession::ServerCrc32(const std::string& name, std::uint32_t& crc)
{
    std::string replies;
    if (!OffersCrc32() || !Command({"OPTS HASH CRC32", "HASH " + name}, replies).Ok())
        return false;
    // "213 CRC32 0-<size> <crc> <name>"
    for (const std::string& line : Utils::Split(replies, '\n', false)) {
        const std::vector<std::string> words = Utils::Split(Utils::Trim(line), ' ', false);
        if (words.size() >= 4 && words[0] == "213" && Utils::UpperCase(words[1]) == "CRC32") {
            char* end = nullptr;
            const unsigned long value = std::strtoul(words[3].c_str(), &end, 16);
            if (end && *end == '\0' && !words[3].empty()) {
                crc = static_cast<std::uint32_t>(value);
                return true;
            }
        }
    }
    return false;
}

bool CurlSession::HoldsUpload(const RemoteFile& file, const std::string& name, std::int64_t size)
{
    if (file.presence != Presence::Present || file.size != size)
        return false;
    std::uint32_t crc = 0;
    return !uploadCrcKnown_ || !ServerCrc32(name, crc) || crc == uploadCrc_;
}

bool CurlSession::NameHoldsUpload(const std::string& part, const std::string& name, std::int64_t size)
{
    return Find(part) == Presence::Absent && HoldsUpload(Stat(name), name, size);
}

CurlSession::Result CurlSession::PutInPlace(const std::string& part, const std::string& name, std::int64_t size,
                                            const std::string& token)
{
    // Most servers replace a file of the new name in one atomic step (FTP's
    // RNTO; SFTP's rename, whose overwrite flag servers of protocol version 5
    // and later honour).
    Result renamed = Rename(part, name);
    if (renamed.Ok()) {
        // Another upload's rename may have come between: then the name is not this upload's.
        const RemoteFile placed = Stat(name);
        if (placed.presence == Presence::Present && placed.size >= 0 && !HoldsUpload(placed, name, size)) {
            renamed.code = CURLE_UPLOAD_FAILED;
            renamed.message = "another upload of " + name + " replaced this one on the server";
        }
        return renamed;
    }
    // The answer may have been lost after the server had renamed it: asked again
    // on a connection of its own.
    Close();
    const Presence partFound = Find(part);
    const RemoteFile nameFound = Stat(name);
    if (partFound == Presence::Absent && HoldsUpload(nameFound, name, size))
        return {};
    // A server whose rename refuses a name that is taken (SFTP version 3): the
    // earlier file goes aside, the new one takes its name, and only then is the
    // earlier one removed; it is put back when the new one cannot take its name.
    const std::string aside = AsideName(name, token);
    bool movedAside = false;  // or may have, when the answer was lost
    if (renamed.code == CURLE_QUOTE_ERROR && partFound == Presence::Present &&
        nameFound.presence == Presence::Present) {
        movedAside = true;
        if (Rename(name, aside).Ok()) {
            const bool placed = Rename(part, name).Ok();
            if (!placed)
                Close();
            if (placed || NameHoldsUpload(part, name, size)) {
                (void)Remove(aside);
                return {};
            }
        } else {
            Close();
        }
    }
    // The earlier file under its own name again, wherever the steps stopped.
    if (movedAside && Find(name) == Presence::Absent && Find(aside) == Presence::Present &&
        !Rename(aside, name).Ok())
        renamed.message += "; the earlier file is kept on the server as " + aside;
    // The part goes unless the server said it is gone.
    if (Find(part) != Presence::Absent)
        (void)Remove(part);
    return renamed;
}

CurlSession::Result CurlSession::Quote(const std::vector<std::string>& commands)
{
    Prepare(nullptr);
    const CurlList quote(commands);
    curl_easy_setopt(curl_, CURLOPT_URL, Address(sftp_ ? "/~/" : "/").c_str());
    curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl_, CURLOPT_QUOTE, quote.get());
    return Perform();
}

CurlSession::Result CurlSession::Command(const std::vector<std::string>& commands, std::string& replies)
{
    Prepare(nullptr);
    const CurlList quote(commands);
    replies.clear();
    curl_easy_setopt(curl_, CURLOPT_URL, Address(sftp_ ? "/~/" : "/").c_str());
    curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl_, CURLOPT_QUOTE, quote.get());
    // The server's answers, the commands' among them, arrive as header lines.
    curl_easy_setopt(curl_, CURLOPT_HEADERFUNCTION, AppendText);
    curl_easy_setopt(curl_, CURLOPT_HEADERDATA, &replies);
    return Perform();
}

CurlSession::Result CurlSession::ListNames(const std::string& folder, std::vector<std::string>& names)
{
    Prepare(nullptr);
    std::string listing;
    // In an FTP address "/" is the login folder; %2F names the root.
    const std::string path = folder == "/" ? (sftp_ ? "/" : "/%2F/") : (sftp_ ? "/~/" : "/");
    curl_easy_setopt(curl_, CURLOPT_URL, Address(path).c_str());
    curl_easy_setopt(curl_, CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, AppendText);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &listing);
    const Result result = Perform();
    names.clear();
    if (result.Ok()) {
        for (std::string name : Utils::Split(listing, '\n', false)) {
            if (!name.empty() && name.back() == '\r')
                name.pop_back();
            if (!name.empty() && name != "." && name != "..")
                names.push_back(name);
        }
    }
    return result;
}

std::string CurlSession::EntryPath() const
{
    char* path = nullptr;
    if (curl_easy_getinfo(curl_, CURLINFO_FTP_ENTRY_PATH, &path) != CURLE_OK || !path)
        return {};
    return path;
}

}  // namespace App
