// The desktop's extra keys by name.
#include "platform/key_names.h"

#include "platform/window.h"

int DesktopKeyNamed(const std::string& name)
{
    static const struct {
        const char* name;
        int key;
    } keys[] = {{"A", KeyAutoRead}, {"F12", KeyScreenshot}};
    for (const auto& k : keys)
        if (name == k.name) return k.key;
    return 0;
}
