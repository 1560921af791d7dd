#pragma once
// Which addresses the update check may use. The update site is https, never
// plain http; the control file's what's-new and download addresses are taken
// against the site and must be on the site's own scheme, host and port.

#include <string>

namespace App {

// False in the program. A test program that serves its update site over plain
// http on 127.0.0.1 links a definition of its own (korvatel_local_http_update_site),
// the only way such a site is taken.
bool AcceptsLocalHttpUpdateSite();

// Empty when the site may be used, else why not.
std::string CheckUpdateSite(const std::string& site);

struct ResolvedAddress {
    std::string Address;
    // Empty when the address may be used.
    std::string ErrorText;
};

// The reference made absolute against the site taken as a folder ("files/K.tgz"
// on "https://h/updates" is "https://h/updates/files/K.tgz", "/K.tgz" is
// "https://h/K.tgz"); refused unless the site may be used and the result is on
// the site's host with a scheme the site rule allows.
ResolvedAddress ResolveUpdateAddress(const std::string& reference, const std::string& site);

}  // namespace App
