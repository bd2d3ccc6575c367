#pragma once
// `ashgrave-server events [--data-dir DIR] [--since T]`: counts of the stored analytics events per
// event name, most frequent first, one "<count> <name>" line each, then "<total> events".
#include <optional>
#include <string>

namespace ash::server::http {

// The SQLite file of the HTTP side: DIR/server.db; with no DIR, $XDG_DATA_HOME/ashgrave-server
// (else ~/.local/share/ashgrave-server). The folder is created when missing.
std::string ServerStorePath(const std::string& dataDir);

// T: Unix seconds ("1798000000", fractions allowed), or a UTC date "2026-12-24" or date and time
// "2026-12-24T21:30", "2026-12-24T21:30:05", with an optional trailing "Z". Empty: the beginning.
std::optional<double> ParseSince(const std::string& text);

// Prints the summary of `storePath` to stdout; exit status (2 with a message on stderr on error).
int RunEventsCommand(const std::string& storePath, const std::string& since);

}  // namespace ash::server::http
