#pragma once
// What `talvero-shell --check-login USER` reads: what a login of the user would get (the
// configuration, the template, the drive, the user's login shell and home folder), and what else
// on the system lets the user's own files or processes outlive or get round the session (PAM
// reading the user's environment file, at and cron allowed, logind keeping processes after the
// logout). Each weakness comes with its remedy; a set-up as the administrators' guide builds it
// has none.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace talvero::shell {

struct LoginUser {
  std::string name;
  uid_t uid = 0;
  std::filesystem::path home;
  std::filesystem::path shell;  // the login shell the password database names
};

struct Weakness {
  std::string what;
  std::string remedy;
};

// `config` is the login configuration; the system's files (/etc, /usr/bin, /lib) are read below
// `system` ("/" but in tests).
std::vector<Weakness> checkLogin(const LoginUser& user, const std::filesystem::path& config,
                                 const std::filesystem::path& system = "/");

// The report: a line per weakness and one per remedy, and a last line that counts them.
std::string loginReport(const LoginUser& user, const std::vector<Weakness>& weaknesses);

}  // namespace talvero::shell
