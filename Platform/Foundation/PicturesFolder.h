// The user's pictures folder, which the photo library shows (the album pictures are saved to,
// fnd::AppPaths::photos(), is its Classroom subfolder unless --photos-dir or a test root says
// otherwise). Thread-safe.
#pragma once

#include <string>

#include "Platform/Foundation/FileManager.h"

namespace fnd {

// As the XDG user directories say: $XDG_PICTURES_DIR, else its line in
// $XDG_CONFIG_HOME/user-dirs.dirs (or $HOME/.config/user-dirs.dirs; "$HOME/" expanded), else
// $HOME/Pictures; only absolute values count; "" when none applies.
std::string resolvePicturesFolder(const AppPaths::Environment& environment);

// --photos-dir, else the test root's Photos, else resolvePicturesFolder of the process's
// environment. Not made here: the user's own folder is only read.
std::string picturesFolder();

}  // namespace fnd
