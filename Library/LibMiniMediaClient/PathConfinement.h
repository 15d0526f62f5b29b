// Path rules of the media server's file requests. Peers name files in their own text; only
// the owner's mapping turns that text into local paths, and these helpers keep a mapped path
// inside the folder it was mapped to. Pure functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mmpath {

// Collapses runs of "/" and drops "." components; keeps a leading "/". "" stays "".
std::string Normalise(std::string_view path);

// The local path a request may use, or nothing: refused when empty, when it holds a NUL or a
// ".." component, or when a root is given (or required) and the path does not lie in it.
std::optional<std::string> CheckMappedPath(const std::string& localPath, const std::string& root,
                                           bool rootRequired);

// root + "/" + a path that came from a peer, or nothing when that path is absolute, holds a
// NUL or a ".." component, or names nothing below root (empty, ".", "./"): a peer names
// something inside the folder, never the folder. Backslashes count as separators; control
// characters, invalid UTF-8 and invisible or bidirectional marks become "_" (CleanPeerText).
std::optional<std::string> JoinPeerPath(const std::string& root, std::string_view peerPath);

// A peer's text with each invalid UTF-8 sequence (a lone surrogate among them), each control
// (NUL aside: it is refused) and each invisible or bidirectional mark replaced by "_"
// (textmarks::ReplaceDisguises): a name shown to the teacher reads as it is stored, and a
// newline, a hidden mark or a reversed extension hides nothing.
std::string CleanPeerText(std::string_view text);

}  // namespace mmpath
