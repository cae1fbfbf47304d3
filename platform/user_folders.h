// The reader's own folders, found as the freedesktop.org conventions name them
// (XDG base directories and user-dirs.dirs). Paths are UTF-8, without a trailing '/'.
#pragma once

#include <string>

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config; "" when HOME is unknown too.
std::string UserConfigFolder();
// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share; "" when HOME is unknown too.
std::string UserDataFolder();
// $XDG_STATE_HOME when it is an absolute path, else ~/.local/state; "" when HOME is unknown too.
std::string UserStateFolder();
// $XDG_PICTURES_DIR, else the XDG_PICTURES_DIR line of user-dirs.dirs in the config
// folder, else ~/Pictures; "" when none can be found.
std::string UserPicturesFolder();
// The path made absolute with links resolved (realpath); "" when it does not exist.
std::string FullPath(const std::string& path);
