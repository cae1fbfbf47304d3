/* A stand-in for the player's core with the same exports and imports, for testing the page
   alone: each input is one step, and the frame is a pattern of the step count (as
   tests/web/stand_in_frames.js draws it). "save" writes the count to the save file through
   a temporary file renamed into place, as the player saves; an open finds it there again. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define Width 200
#define Height 150

__attribute__((import_module("tavolin"), import_name("present_rgba"))) void present(const unsigned char* rgba, int w, int h);
__attribute__((import_module("tavolin"), import_name("set_title"))) void set_title(const char* text, int length);

static unsigned char frame[Width * Height * 4];
static int steps;
static const char savePath[] = "/story/demo.sav";

static void Draw(void)
{
    for (int y = 0; y < Height; y++)
        for (int x = 0; x < Width; x++) {
            unsigned char* p = frame + (y * Width + x) * 4;
            p[0] = (unsigned char)(x + steps * 40);
            p[1] = (unsigned char)(y * 2 + steps * 7);
            p[2] = (unsigned char)(x ^ y ^ steps);
            p[3] = 255;
        }
    present(frame, Width, Height);
}

static int Step(void)
{
    steps++;
    Draw();
    return 0;
}

static void Save(void)
{
    FILE* f = fopen("/story/demo.tmp", "wb");
    fprintf(f, "%d", steps);
    fclose(f);
    rename("/story/demo.tmp", savePath);
}

static int Copy(char* out, int cap, const char* text)
{
    int n = (int)strlen(text);
    memcpy(out, text, n < cap ? n : cap);
    return n;
}

__attribute__((export_name("tv_alloc"))) void* tv_alloc(int n) { return malloc(n); }
__attribute__((export_name("tv_free"))) void tv_free(void* p) { free(p); }

__attribute__((export_name("tv_open"))) int tv_open(const char* args, int length)
{
    printf("open with %d bytes of arguments\n", length);
    fflush(stdout);
    FILE* f = fopen(savePath, "rb");
    steps = 0;
    if (f) {
        fscanf(f, "%d", &steps);
        fclose(f);
    }
    set_title("stand-in", 8);
    Draw();
    return 0;
}

__attribute__((export_name("tv_events"))) int tv_events(const char* list, int length)
{
    for (int at = 0; at < length;) {
        int end = at;
        while (end < length && list[end] != ',') end++;
        if (end - at == 4 && memcmp(list + at, "save", 4) == 0) Save();
        else if (end - at == 4 && memcmp(list + at, "load", 4) == 0) tv_open("", 0);
        else Step();
        at = end + 1;
    }
    return 0;
}

__attribute__((export_name("tv_command"))) int tv_command(const char* name, int length)
{
    tv_events(name, length);
    return 0;
}
__attribute__((export_name("tv_key"))) int tv_key(const char* name, int length, int down) { return down ? Step() : 0; }
__attribute__((export_name("tv_pen"))) int tv_pen(int phase, int x, int y) { return Step(); }
__attribute__((export_name("tv_wheel"))) int tv_wheel(int steps) { return Step(); }
__attribute__((export_name("tv_timer"))) int tv_timer(int id) { return Step(); }
// The player's fingerprint: FNV-1a, 64 bits, over the script's bytes.
__attribute__((export_name("tv_fingerprint"))) int tv_fingerprint(char* out, int cap)
{
    unsigned long long hash = 14695981039346656037ull;
    FILE* f = fopen("/story/demo.txt", "rb");
    for (int c; f && (c = fgetc(f)) != EOF;) hash = (hash ^ (unsigned char)c) * 1099511628211ull;
    if (f) fclose(f);
    char text[17];
    snprintf(text, sizeof text, "%016llx", hash);
    return Copy(out, cap, text);
}
__attribute__((export_name("tv_save_path"))) int tv_save_path(char* out, int cap) { return Copy(out, cap, savePath); }
