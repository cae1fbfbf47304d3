// The SDL2 window: the device screen enlarged by a whole factor, the mouse as the stylus,
// the keys of the device, the blink timer and real message boxes. SDL is touched nowhere else
// but here and in platform/gamepad.cpp, which turns its controllers into keys for this window.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <vector>

#include "platform/events.h"
#include "platform/front_end.h"
#include "platform/gamepad.h"
#include "platform/key_map.h"
#include "platform/quit_signals.h"
#include "platform/screen.h"
#include "platform/single_instance.h"
#include "platform/window.h"

// The timer thread only pushes events; a slot keeps at most one expiry queued, and a
// generation tells expiries of a stopped or restarted timer from current ones.
struct TimerSlot {
    int id = 0;
    bool running = false;
    SDL_TimerID sdlId = 0;
    int generation = 0;
    std::atomic<bool> queued{false};
};

// The window's own state; SDL's objects live as long as the process.
struct SdlWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureWidth = 0, textureHeight = 0;
    int deviceWidth = 0, deviceHeight = 0;
    int windowedScale = 1; // the whole factor of the last windowed size, remembered by the shell
    Uint32 timerEventType = 0, raiseEventType = 0;
    bool penDown = false;
    bool openFailed = false;
    std::deque<InputEvent> pending; // events that one SDL event made more of (the wheel, pads)
    std::deque<std::pair<std::string, std::string>> boxes; // message boxes to show: text, caption
    TimerSlot timerSlots[4];
};
static SdlWindow sw;


// A box is shown when the loop next waits for input, so that no step waits for a reader.
static void SdlShowMessageBox(const std::string& text, const std::string& caption)
{
    sw.boxes.push_back({text, caption});
}

// The desktop's box waits for the reader as the loop's wait for input does.
static void ShowWaitingBoxes()
{
    while (!sw.boxes.empty()) {
        auto [text, caption] = sw.boxes.front();
        sw.boxes.pop_front();
        BeginIdleWait(); // a quit signal may end the program while the box is up
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.c_str(), text.c_str(), nullptr);
        EndIdleWait();
    }
}

static TimerSlot* SlotFor(int id)
{
    for (TimerSlot& slot : sw.timerSlots)
        if (slot.id == id && (slot.running || slot.sdlId)) return &slot;
    for (TimerSlot& slot : sw.timerSlots)
        if (!slot.running && !slot.sdlId) {
            slot.id = id;
            return &slot;
        }
    return nullptr;
}

static Uint32 TimerExpired(Uint32 interval, void* param)
{
    TimerSlot* slot = static_cast<TimerSlot*>(param);
    if (!slot->queued.exchange(true)) {
        SDL_Event event = {};
        event.type = sw.timerEventType;
        event.user.code = slot->id;
        event.user.data1 = param;
        event.user.data2 = reinterpret_cast<void*>(static_cast<intptr_t>(slot->generation));
        SDL_PushEvent(&event);
    }
    return interval;
}

static void SdlStopTimer(int id)
{
    TimerSlot* slot = SlotFor(id);
    if (!slot) return;
    if (slot->sdlId) SDL_RemoveTimer(slot->sdlId);
    slot->sdlId = 0;
    slot->running = false;
    slot->generation++;
    slot->queued = false;
}

static void SdlStartTimer(int id, int periodMs)
{
    SdlStopTimer(id);
    TimerSlot* slot = SlotFor(id);
    if (!slot || !sw.window) return;
    slot->running = true;
    slot->sdlId = SDL_AddTimer(static_cast<Uint32>(periodMs > 0 ? periodMs : 1), TimerExpired, slot);
}

static void SdlRequestRaise()
{
    SDL_Event event = {};
    event.type = sw.raiseEventType;
    SDL_PushEvent(&event);
}

static void SdlBringToFront()
{
    if (sw.window) SDL_RaiseWindow(sw.window);
}

// A wanted factor (0: four) as far as the desktop holds it: a remembered scale may come
// from a larger desktop than this one.
static int FittingScale(int wanted)
{
    int scale = wanted > 0 ? wanted : 4;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return wanted > 0 ? wanted : 1;
    while (scale > 1 && (sw.deviceWidth * scale > usable.w || sw.deviceHeight * scale > usable.h)) scale--;
    return scale;
}

static int ChooseScale() { return WindowScale() > 0 ? WindowScale() : FittingScale(RememberedWindowScale()); }

static void SetIcon()
{
    int size = 0;
    std::vector<uint8_t> icon = WindowIconPixels(&size);
    if (size <= 0 || icon.size() != static_cast<size_t>(size) * size * 4) return;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(icon.data(), size, size, 32, size * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(sw.window, surface);
    SDL_FreeSurface(surface);
}

static bool Named(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value;
}

bool StartSdlVideo(std::string* reason)
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    bool chosen = Named("SDL_VIDEODRIVER"), x11 = Named("DISPLAY"), wayland = Named("WAYLAND_DISPLAY");
    if (!chosen && !x11 && !wayland) {
        *reason = "no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set)";
        return false;
    }
    // Only the window system that is named: probing another prints its own complaints.
    if (!chosen && x11 != wayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 ? "x11" : "wayland");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        std::string display = x11 ? std::getenv("DISPLAY") : wayland ? std::getenv("WAYLAND_DISPLAY") : "";
        *reason = "cannot open the display" + (display.empty() ? "" : " \"" + display + "\"") + ": " + SDL_GetError();
        SDL_Quit(); // what the failed start left behind
        return false;
    }
    // SDL falls back on drivers that show nothing; a window there would wait for input forever.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!chosen && (driver == "offscreen" || driver == "dummy")) {
        SDL_Quit();
        *reason = "no display to open the window on (only SDL's " + driver + " video started)";
        return false;
    }
    return true;
}

static bool SdlOpenWindow(int width, int height)
{
    if (sw.renderer) return true;
    sw.deviceWidth = width;
    sw.deviceHeight = height;
    std::string reason;
    if (!StartSdlVideo(&reason)) {
        std::fprintf(stderr, "tavolin: %s\n", reason.c_str());
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    StartGamepads();
    int scale = ChooseScale();
    sw.windowedScale = scale;
    Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | (WindowFullScreen() ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    sw.window = SDL_CreateWindow(WindowTitle().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * scale,
                              height * scale, flags);
    if (sw.window) SDL_SetWindowMinimumSize(sw.window, width, height);
    if (sw.window) sw.renderer = SDL_CreateRenderer(sw.window, -1, 0);
    if (!sw.renderer) {
        std::fprintf(stderr, "tavolin: cannot open the window: %s\n", SDL_GetError());
        return false;
    }
    // Whole factors only, centred with black around in full screen; the mouse arrives in device pixels.
    SDL_RenderSetLogicalSize(sw.renderer, width, height);
    SDL_RenderSetIntegerScale(sw.renderer, SDL_TRUE);
    SetIcon();
    sw.timerEventType = SDL_RegisterEvents(2);
    sw.raiseEventType = sw.timerEventType + 1;
    SetRaiseRequestHandler(SdlRequestRaise);
    SDL_SetRenderDrawColor(sw.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sw.renderer);
    SDL_RenderPresent(sw.renderer);
    return true;
}

static void Present()
{
    SDL_RenderClear(sw.renderer);
    if (sw.texture) SDL_RenderCopy(sw.renderer, sw.texture, nullptr, nullptr);
    SDL_RenderPresent(sw.renderer);
}

// The window opens with the first frame or the first wait for input, whichever comes first,
// unless the program opened it already.
static bool EnsureWindow(int width, int height)
{
    if (sw.renderer || sw.openFailed) return sw.renderer != nullptr;
    sw.openFailed = width <= 0 || height <= 0 || !SdlOpenWindow(width, height);
    return !sw.openFailed;
}

static void SdlPresentFrame(const uint8_t* rgb, int width, int height)
{
    if (!EnsureWindow(width, height)) return;
    if (!sw.texture || width != sw.textureWidth || height != sw.textureHeight) {
        if (sw.texture) SDL_DestroyTexture(sw.texture);
        sw.texture = SDL_CreateTexture(sw.renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, width, height);
        sw.textureWidth = width;
        sw.textureHeight = height;
    }
    if (sw.texture) SDL_UpdateTexture(sw.texture, nullptr, rgb, width * 3);
    Present();
}

static void ToggleFullScreen()
{
    bool full = SDL_GetWindowFlags(sw.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(sw.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    Present();
}

// A window resized by hand keeps whole factors: the renderer scales by the largest that
// fits and centres the screen on black; that factor is the one the next run opens with.
static void WindowResized()
{
    if (!(SDL_GetWindowFlags(sw.window) & (SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED))) {
        int w = 0, h = 0;
        SDL_GetWindowSize(sw.window, &w, &h);
        int scale = sw.deviceWidth > 0 && sw.deviceHeight > 0 ? std::min(w / sw.deviceWidth, h / sw.deviceHeight) : 1;
        sw.windowedScale = scale > 0 ? scale : 1;
    }
    Present();
}

static void SdlPlaceWindow(int scale, bool fullScreen)
{
    if (!sw.window) return;
    Uint32 flags = SDL_GetWindowFlags(sw.window);
    if ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) && !fullScreen) SDL_SetWindowFullscreen(sw.window, 0);
    if (flags & SDL_WINDOW_MAXIMIZED) SDL_RestoreWindow(sw.window);
    sw.windowedScale = FittingScale(scale);
    SDL_SetWindowSize(sw.window, sw.deviceWidth * sw.windowedScale, sw.deviceHeight * sw.windowedScale);
    if (fullScreen && !(flags & SDL_WINDOW_FULLSCREEN_DESKTOP)) SDL_SetWindowFullscreen(sw.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    Present();
}

bool CurrentWindowPlacement(int* scale, bool* fullScreen)
{
    if (!sw.window) return false;
    *scale = sw.windowedScale;
    *fullScreen = (SDL_GetWindowFlags(sw.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    return true;
}

static void SdlSetTitle(const std::string& title)
{
    if (sw.window) SDL_SetWindowTitle(sw.window, title.c_str());
}

static InputEvent PenEvent(int kind, int x, int y)
{
    InputEvent event;
    event.kind = kind;
    event.x = x < 0 ? 0 : x >= sw.deviceWidth ? sw.deviceWidth - 1 : x;
    event.y = y < 0 ? 0 : y >= sw.deviceHeight ? sw.deviceHeight - 1 : y;
    return event;
}

static bool Translate(const SDL_Event& sdl, InputEvent* event)
{
    *event = InputEvent{};
    switch (sdl.type) {
    case SDL_QUIT: event->kind = InputClose; return true;
    case SDL_WINDOWEVENT:
        if (sdl.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) WindowResized();
        else if (sdl.window.event == SDL_WINDOWEVENT_EXPOSED) Present();
        return false;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        KeyUse use = KeyUseFor(sdl.key.keysym.sym);
        if (use.kind == KeyUseFullScreen && sdl.type == SDL_KEYDOWN && !sdl.key.repeat) ToggleFullScreen();
        if (use.kind != KeyUseDevice) return false;
        event->key = use.deviceKey;
        event->kind = sdl.type == SDL_KEYDOWN ? InputKeyDown : InputKeyUp;
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
        if (sdl.button.button != SDL_BUTTON_LEFT) return false;
        if (sdl.button.x < 0 || sdl.button.y < 0 || sdl.button.x >= sw.deviceWidth || sdl.button.y >= sw.deviceHeight)
            return false; // on the black border of the full screen
        sw.penDown = true;
        SDL_CaptureMouse(SDL_TRUE);
        *event = PenEvent(InputPenDown, sdl.button.x, sdl.button.y);
        return true;
    case SDL_MOUSEMOTION:
        if (!sw.penDown) return false;
        *event = PenEvent(InputPenMove, sdl.motion.x, sdl.motion.y);
        return true;
    case SDL_MOUSEBUTTONUP:
        if (sdl.button.button != SDL_BUTTON_LEFT || !sw.penDown) return false;
        sw.penDown = false;
        SDL_CaptureMouse(SDL_FALSE);
        *event = PenEvent(InputPenUp, sdl.button.x, sdl.button.y);
        return true;
    case SDL_MOUSEWHEEL: {
        int y = sdl.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -sdl.wheel.y : sdl.wheel.y;
        if (y == 0) return false;
        event->kind = InputKeyDown;
        event->key = y > 0 ? KeyUp : KeyDown;
        InputEvent up = *event;
        up.kind = InputKeyUp;
        sw.pending.push_back(up);
        return true;
    }
    }
    if (GamepadInput(sdl, event, &sw.pending)) return true;
    if (sdl.type == sw.timerEventType) {
        TimerSlot* slot = static_cast<TimerSlot*>(sdl.user.data1);
        slot->queued = false;
        if (!slot->running || reinterpret_cast<intptr_t>(sdl.user.data2) != slot->generation) return false;
        event->kind = InputTimer;
        event->command = slot->id;
        return true;
    }
    if (sdl.type == sw.raiseEventType) {
        SDL_RestoreWindow(sw.window);
        SDL_RaiseWindow(sw.window);
        event->kind = TakeHandedStory(&event->file) ? InputOpenStory : InputRedraw;
        return true;
    }
    return false;
}

static bool SdlNextEvent(InputEvent* event)
{
    if (!sw.pending.empty()) {
        *event = sw.pending.front();
        sw.pending.pop_front();
        return true;
    }
    if (!EnsureWindow(DeviceScreenWidth(), DeviceScreenHeight())) {
        RequestQuit(1); // the reason is on standard error already
        return false;
    }
    ShowWaitingBoxes();
    SDL_Event sdl;
    bool got = false;
    while (!got) {
        BeginIdleWait();
        bool waited = SDL_WaitEvent(&sdl);
        EndIdleWait();
        if (!waited) return false;
        got = Translate(sdl, event);
    }
    return true;
}

static const FrontEnd sdlTable = {SdlNextEvent, SdlPresentFrame, SdlShowMessageBox, SdlStartTimer,
                                  SdlStopTimer, SdlBringToFront, SdlSetTitle, ShowWaitingBoxes,
                                  SdlPlaceWindow};

const FrontEnd* SdlFrontEnd() { return &sdlTable; }
