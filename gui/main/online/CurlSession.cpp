#include "gui/main/online/CurlSession.h"

#include "app/StringUtils.h"
#include "gui/main/online/FTP.h"

#include <curl/curl.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <mutex>
#include <random>
#include <thread>

namespace App {

namespace {

constexpr long ConnectTimeoutSeconds = 15;
// A transfer slower than this many bytes a second for that many seconds has stalled.
constexpr long LowSpeedLimit = 1;
constexpr long LowSpeedSeconds = 60;
std::mutex placingTimesMutex;
CurlSession::PlacingTimes placingTimes;

std::mutex seenMutex;
// When this program first saw each entry of a server, with the time the server
// told of it then (-1: none); a new time starts it again.
std::map<std::string, std::pair<std::int64_t, std::chrono::steady_clock::time_point>> seenEntries;

std::int64_t SecondsSeen(const std::string& key, std::int64_t serverTime)
{
    const auto now = std::chrono::steady_clock::now();
    const std::lock_guard lock(seenMutex);
    auto [it, fresh] = seenEntries.try_emplace(key, serverTime, now);
    if (!fresh && it->second.first != serverTime)
        it->second = {serverTime, now};
    return std::chrono::duration_cast<std::chrono::seconds>(now - it->second.second).count();
}

void ForgetSeen(const std::string& key)
{
    const std::lock_guard lock(seenMutex);
    seenEntries.erase(key);
}

CurlSession::Result Refusal(const std::string& message)
{
    CurlSession::Result refused;
    refused.code = CURLE_UPLOAD_FAILED;
    refused.message = message;
    return refused;
}

bool IsUploadToken(const std::string& text)
{
    return text.size() == 16 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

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

std::string CurlSession::PlacingName(const std::string& remoteName, const std::string& token)
{
    return remoteName + "." + token + ".placing";
}

std::string CurlSession::AsideName(const std::string& remoteName, const std::string& token)
{
    return "." + remoteName + "." + token + ".previous";
}

std::string CurlSession::LockName(const std::string& remoteName) { return "." + remoteName + ".lock"; }

void CurlSession::SetPlacingTimes(const PlacingTimes& times)
{
    const std::lock_guard lock(placingTimesMutex);
    placingTimes = times;
}

CurlSession::PlacingTimes CurlSession::GetPlacingTimes()
{
    const std::lock_guard lock(placingTimesMutex);
    return placingTimes;
}

std::string CurlSession::SeenKey(const std::string& entry) const
{
    return (sftp_ ? "sftp://" : "ftp://") + user_ + "@" + host_ + ":" + std::to_string(port_) + "/" + entry;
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
    // Where the server tells a file's checksum, what it holds is checked by it too.
    uploadCrcKnown_ = OffersCrc32() && FileCrc32(file, uploadCrc_);
    absentUntold_ = false;
    RemoteFile before = Stat(remoteName, true);
    Prepare(&progress);
    curl_easy_setopt(curl_, CURLOPT_URL, Address(EscapedPath(part)).c_str());
    curl_easy_setopt(curl_, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl_, CURLOPT_READDATA, file);
    curl_easy_setopt(curl_, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
    curl_easy_setopt(curl_, CURLOPT_APPEND, 0L);
    Result result = Perform();
    if (!result.Ok()) {
        // A transfer the user stopped asks the server nothing more: it may be
        // the server that does not answer.
        if (!result.IsAborted())
            result = Withdraw(part, result);
    } else {
        // The server holds the whole part.
        RemoteFile arrived = Stat(part);
        if (arrived.presence == Presence::Absent && !sftp_) {
            // The FTP server took the whole file and yet tells it is not there:
            // it answers "no such file" for a file it will not tell of (a drop
            // box), which says nothing of any file this session asks after.
            absentUntold_ = true;
            arrived.presence = Presence::Unknown;
            if (before.presence == Presence::Absent)
                before.presence = Presence::Unknown;
        }
        if (arrived.presence == Presence::Absent || (arrived.size >= 0 && arrived.size != size))
            result = Withdraw(part, Refusal("the server holds " +
                                            (arrived.presence == Presence::Absent
                                                 ? std::string("no part file")
                                                 : std::to_string(arrived.size) + " bytes") +
                                            " of the " + std::to_string(size) + " sent"));
        else if (arrived.presence == Presence::Present && arrived.Told() && !HoldsUpload(arrived, part, size, {}))
            result = Withdraw(part, Refusal("the server's copy of the file differs from the file sent (its CRC-32)"));
        else {
            placingProgress_ = &progress;
            result = PutInPlace(part, remoteName, size, token, before);
            placingProgress_ = nullptr;
            result.reachedServer = true;
        }
    }
    // A failure tells what it leaves in its message.
    if (!result.Ok()) {
        for (const std::string& note : result.notes)
            result.message += "; " + note;
        result.notes.clear();
    }
    return result;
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

CurlSession::RemoteFile CurlSession::Stat(const std::string& name, bool withCrc)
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
    } else if ((found.code == CURLE_REMOTE_FILE_NOT_FOUND || found.code == CURLE_FTP_COULDNT_RETR_FILE) &&
               !absentUntold_) {
        file.presence = Presence::Absent;
    }
    if (withCrc && file.presence == Presence::Present)
        file.crcKnown = ServerCrc32(name, file.crc);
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

bool CurlSession::HoldsUpload(const RemoteFile& file, const std::string& name, std::int64_t size,
                              const RemoteFile& own)
{
    if (file.presence != Presence::Present || file.size != size)
        return false;
    // A rename keeps the file's time: another file of the size has its own.
    if (file.time >= 0 && own.time >= 0 && file.time != own.time)
        return false;
    std::uint32_t crc = 0;
    return !uploadCrcKnown_ || !ServerCrc32(name, crc) || crc == uploadCrc_;
}

CurlSession::Holding CurlSession::StillHolds(const std::string& name, const RemoteFile& before)
{
    const RemoteFile now = Stat(name, before.crcKnown);
    // A file whose size and time the server will not tell tells nothing either.
    const auto untold = [](const RemoteFile& file) {
        return file.presence == Presence::Unknown || (file.presence == Presence::Present && !file.Told());
    };
    if (untold(now) || untold(before))
        return Holding::Unknown;
    if (now.presence != before.presence)
        return now.presence == Presence::Absent ? Holding::Same : Holding::Changed;
    if (now.presence == Presence::Absent)
        return Holding::Same;
    return now.SameAs(before) ? Holding::Same : Holding::Changed;
}

CurlSession::Listing CurlSession::OtherPlacing(const std::string& name, const std::string& token,
                                               const RemoteFile& own, std::string& other)
{
    other.clear();
    const PlacingTimes times = GetPlacingTimes();
    std::vector<std::string> names;
    if (!ListNames("", names, times.listSeconds).Ok()) {
        // A listing refused, or cut off by its time-out, shows nothing: no sign
        // that no other upload is under way.
        Close();
        return Listing::Unknown;
    }
    const std::string start = name + ".";
    const std::string end = ".placing";
    for (const std::string& entry : names) {
        if (entry.size() != start.size() + 16 + end.size() || !entry.starts_with(start) || !entry.ends_with(end))
            continue;
        const std::string entryToken = entry.substr(start.size(), 16);
        if (entryToken == token || !IsUploadToken(entryToken))
            continue;
        const RemoteFile found = Stat(entry);
        // Gone meanwhile: placed, or given up.
        if (found.presence == Presence::Absent)
            continue;
        // Left by an upload that ended while it was put in place: ten minutes
        // older than this upload's own by the server's clock, or seen by this
        // program for ten minutes (a file dated ahead included).
        if (found.time >= 0 && own.time >= 0 && found.time < own.time - times.liveSeconds)
            continue;
        if (SecondsSeen(SeenKey(entry), found.time) > times.liveSeconds)
            continue;
        if (other.empty() || entry < other)
            other = entry;
    }
    return other.empty() ? Listing::None : Listing::Found;
}

CurlSession::Claim CurlSession::ClaimName(const std::string& name, const std::string& token,
                                          std::vector<std::string>& notes)
{
    const std::string lock = LockName(name);
    const auto makeFolder = [this](const std::string& folder) {
        return Quote({sftp_ ? "mkdir \"" + folder + "\"" : "MKD " + folder}).Ok();
    };
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (makeFolder(lock)) {
            ForgetSeen(SeenKey(lock));
            return Claim::Claimed;
        }
        // Taken, or the server makes no folder here: a folder of this upload's own tells which.
        const std::string probe = "." + name + "." + token + ".lock";
        if (!makeFolder(probe))
            return Claim::Unavailable;
        if (!Quote({sftp_ ? "rmdir \"" + probe + "\"" : "RMD " + probe}).Ok())
            notes.push_back("the folder " + probe + " may be left on the server");
        const RemoteFile found = Stat(lock);
        if (SecondsSeen(SeenKey(lock), found.time) <= GetPlacingTimes().liveSeconds)
            return Claim::Taken;
        // Left by an upload that ended while it was put in place: no longer under
        // way. A server that will not remove it keeps no lock folder of use.
        if (!Quote({sftp_ ? "rmdir \"" + lock + "\"" : "RMD " + lock}).Ok())
            return Claim::Unavailable;
        ForgetSeen(SeenKey(lock));
    }
    return Claim::Taken;
}

void CurlSession::ReleaseName(const std::string& name, std::vector<std::string>& notes)
{
    const std::string lock = LockName(name);
    const auto removeFolder = [&] { return Quote({sftp_ ? "rmdir \"" + lock + "\"" : "RMD " + lock}).Ok(); };
    if (removeFolder())
        return;
    // The answer may have been lost after the server had removed it: a folder
    // made anew on a connection of its own shows it gone.
    Close();
    if (Quote({sftp_ ? "mkdir \"" + lock + "\"" : "MKD " + lock}).Ok() && removeFolder())
        return;
    notes.push_back("the lock folder " + lock + " may be left on the server, holding other uploads of " + name +
                    " back for ten minutes");
}

CurlSession::Result CurlSession::Withdraw(const std::string& own, Result result)
{
    if (Remove(own).Ok())
        return result;
    // The answer may have been lost after the server removed it.
    Close();
    const Presence left = Find(own);
    if (left == Presence::Present)
        result.notes.push_back("this upload's file is left on the server as " + own);
    else if (left == Presence::Unknown)
        result.notes.push_back("this upload's file may be left on the server as " + own);
    return result;
}

CurlSession::Result CurlSession::GiveWay(const std::string& placing, const std::string& part, Result result)
{
    if (Remove(placing).Ok())
        return result;
    // Kept by a server that will not remove it, it marks the name no longer
    // once it has its part name again: the upload it gave way to goes on.
    if (Rename(placing, part).Ok())
        return Withdraw(part, result);
    return Withdraw(placing, result);
}

void CurlSession::PutBack(const std::string& aside, const std::string& name, std::vector<std::string>& notes)
{
    if (Rename(aside, name).Ok())
        return;
    // The answer may have been lost after the server had put it back.
    Close();
    const Presence asideFound = Find(aside);
    if (asideFound == Presence::Absent && Find(name) == Presence::Present)
        return;
    notes.push_back("the earlier file of " + name + (asideFound == Presence::Present ? " is kept" : " may be left") +
                    " on the server as " + aside);
}

namespace {

// The result of an upload stopped by the user before it took the name.
CurlSession::Result AbortedBeforePlacing(const std::string& name, bool earlierThere)
{
    CurlSession::Result aborted;
    aborted.code = CURLE_ABORTED_BY_CALLBACK;
    aborted.message = "the upload was aborted before it took the name " + name + ": " +
                      (earlierThere ? "the server's earlier file of that name is left as it was"
                                    : "the server holds no file of this upload under that name");
    return aborted;
}

// A success whose placing the server could not show safe: the doubts as notes.
CurlSession::Result Doubted(CurlSession::Result placed, const std::vector<std::string>& doubts)
{
    if (!doubts.empty()) {
        placed.unconfirmed = true;
        placed.notes.insert(placed.notes.begin(), doubts.begin(), doubts.end());
    }
    return placed;
}

}  // namespace

CurlSession::Result CurlSession::PutInPlace(const std::string& part, const std::string& name, std::int64_t size,
                                            const std::string& token, const RemoteFile& before)
{
    if (AbortAsked(size))
        return Withdraw(part, AbortedBeforePlacing(name, before.presence == Presence::Present));
    std::vector<std::string> left;
    const Claim claim = ClaimName(name, token, left);
    Result result = claim == Claim::Taken
        ? Withdraw(part, Refusal("another upload of " + name + " is being put in place on the server (" +
                                 LockName(name) + "); this one was not placed"))
        : PlaceClaimed(part, name, size, token, before, claim);
    if (claim == Claim::Claimed)
        ReleaseName(name, result.notes);
    result.notes.insert(result.notes.end(), left.begin(), left.end());
    return result;
}

CurlSession::Result CurlSession::PlaceClaimed(const std::string& part, const std::string& name, std::int64_t size,
                                              const std::string& token, const RemoteFile& before, Claim claim)
{
    // The whole part takes this upload's placing name: its mark on the name,
    // which every other upload of the name sees until the final rename.
    const std::string placing = PlacingName(name, token);
    if (const Result moved = Rename(part, placing); !moved.Ok()) {
        // The answer may have been lost after the server had renamed it.
        Close();
        if (Find(part) != Presence::Absent || Find(placing) != Presence::Present)
            return Withdraw(part, moved);
    }
    const bool earlierThere = before.presence == Presence::Present;
    if (AbortAsked(size))
        return Withdraw(placing, AbortedBeforePlacing(name, earlierThere));
    const RemoteFile own = Stat(placing);
    // What the server would not show, said with the success.
    std::vector<std::string> doubts;
    // Another upload of the name being put in place: the one whose placing name
    // sorts first goes on, once the other is gone (given way, or placed: then
    // the name no longer holds what it held, below); the other gives way.
    std::string other;
    Listing listing = OtherPlacing(name, token, own, other);
    while (listing == Listing::Found) {
        if (other < placing)
            return GiveWay(placing, part,
                           Refusal("another upload of " + name + " is being put in place on the server (" + other +
                                   "); this one was not placed"));
        if (AbortAsked(size))
            return Withdraw(placing, AbortedBeforePlacing(name, earlierThere));
        std::this_thread::sleep_for(std::chrono::milliseconds(GetPlacingTimes().pollMilliseconds));
        listing = OtherPlacing(name, token, own, other);
    }
    if (listing == Listing::Unknown && claim != Claim::Claimed)
        doubts.push_back("the server shows no listing of its folder and makes no lock folder, so it cannot show "
                         "whether another upload of " + name + " was under way");
    // Just before the rename: the name holds what it held when this upload began.
    const Holding holding = StillHolds(name, before);
    if (holding == Holding::Changed)
        return Withdraw(placing, Refusal("another upload of " + name +
                                         " reached the server while this one was sent; the server's file is left "
                                         "as it is"));
    if (holding == Holding::Unknown)
        doubts.push_back("the server does not tell what its file of " + name +
                         " held when this upload began, so it cannot show whether another upload reached it meanwhile");
    if (AbortAsked(size))
        return Withdraw(placing, AbortedBeforePlacing(name, earlierThere));
    // Most servers replace a file of the new name in one atomic step (FTP's
    // RNTO; SFTP's rename, whose overwrite flag servers of protocol version 5
    // and later honour).
    Result renamed = Rename(placing, name);
    if (renamed.Ok()) {
        // Again after it: the name holds this upload.
        const RemoteFile placed = Stat(name);
        if (placed.presence == Presence::Absent)
            return Refusal("the server holds no file under " + name + " after the rename");
        if (placed.presence == Presence::Present && placed.Told() && !HoldsUpload(placed, name, size, own))
            return Refusal("another upload of " + name + " replaced this one on the server");
        if (placed.presence == Presence::Unknown || !placed.Told())
            doubts.push_back("the server does not tell its file of " + name + " after the rename");
        return Doubted(renamed, doubts);
    }
    // The answer may have been lost after the server had renamed it: asked again
    // on a connection of its own.
    Close();
    const Presence placingFound = Find(placing);
    const RemoteFile nameFound = Stat(name);
    if (placingFound == Presence::Absent && HoldsUpload(nameFound, name, size, own))
        return Doubted({}, doubts);
    // A server whose rename refuses a name that is taken (SFTP version 3): the
    // earlier file, the very one this upload saw at its start, goes aside.
    if (renamed.code == CURLE_QUOTE_ERROR && placingFound == Presence::Present &&
        nameFound.presence == Presence::Present && before.presence == Presence::Present &&
        StillHolds(name, before) != Holding::Changed) {
        Result replaced = ReplaceThroughAside(placing, name, size, token, before, own, renamed);
        return replaced.Ok() ? Doubted(replaced, doubts) : replaced;
    }
    if (placingFound == Presence::Absent) {
        renamed.message += "; the server then showed " + name + " not holding this upload";
        return renamed;
    }
    return Withdraw(placing, renamed);
}

CurlSession::Result CurlSession::ReplaceThroughAside(const std::string& placing, const std::string& name,
                                                     std::int64_t size, const std::string& token,
                                                     const RemoteFile& before, const RemoteFile& own, Result refused)
{
    const std::string aside = AsideName(name, token);
    if (!Rename(name, aside).Ok())
        Close();
    // What went aside, if anything: the earlier file, and no other, goes on.
    const RemoteFile setAside = Stat(aside, before.crcKnown);
    if (setAside.presence != Presence::Present) {
        if (setAside.presence == Presence::Unknown && Find(name) != Presence::Present)
            refused.notes.push_back("the earlier file of " + name + " may be left on the server as " + aside);
        return Withdraw(placing, refused);
    }
    if (!setAside.SameAs(before)) {
        // Not the file this upload saw: back under its name, never replaced or removed.
        Result other = Refusal("another upload of " + name +
                               " reached the server while this one was sent; the server's file is left as it is");
        PutBack(aside, name, other.notes);
        return Withdraw(placing, other);
    }
    Result placed = Rename(placing, name);
    bool done = placed.Ok();
    if (!done) {
        Close();
        done = Find(placing) == Presence::Absent && HoldsUpload(Stat(name), name, size, own);
    }
    if (done) {
        Result result;
        // The earlier file goes only now that the new one has its name.
        if (!Remove(aside).Ok()) {
            Close();
            const Presence left = Find(aside);
            if (left != Presence::Absent)
                result.notes.push_back("the earlier file of " + name +
                                       (left == Presence::Present ? " is left" : " may be left") +
                                       " on the server as " + aside);
        }
        return result;
    }
    // The earlier file under its own name again.
    PutBack(aside, name, placed.notes);
    return Withdraw(placing, placed);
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

CurlSession::Result CurlSession::ListNames(const std::string& folder, std::vector<std::string>& names,
                                           long timeoutSeconds)
{
    Prepare(nullptr);
    if (timeoutSeconds > 0)
        curl_easy_setopt(curl_, CURLOPT_TIMEOUT, timeoutSeconds);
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
