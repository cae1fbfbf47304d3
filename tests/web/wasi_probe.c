/* File and stream calls as the player's core makes them, each with its outcome on standard
   output. Built natively it works in the folder given as its argument; built for
   wasm32-wasi it works in the page's memory file system, whose root is "/". The two
   transcripts must be the same line for line. */
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

/* The folder every path is built under; main sets it from its argument, and under WASI nothing
   sets it, so paths come out as "/name" in the page's root. */
static char root[4096];

static const char* Path(const char* name)
{
    /* Two buffers taken in turn let one call, such as rename or link, hold two results of Path at
       once; a third call reuses the first buffer. */
    static char path[2][8192];
    static int turn;
    turn ^= 1;
    snprintf(path[turn], sizeof path[turn], "%s/%s", root, name);
    return path[turn];
}

/* Names rather than numbers keep the native and WASI transcripts comparable, since errno values
   can differ between the two C libraries; anything unlisted prints "other". */
static const char* ErrorName(int e)
{
    switch (e) {
    case 0: return "ok";
    case ENOENT: return "ENOENT";
    case EEXIST: return "EEXIST";
    case ENOTEMPTY: return "ENOTEMPTY";
    case ENOTDIR: return "ENOTDIR";
    case EISDIR: return "EISDIR";
    case EBADF: return "EBADF";
    case EINVAL: return "EINVAL";
    default: return "other";
    }
}

static void Say(const char* what, int result)
{
    /* Only a negative result reads errno, so a success never prints a stale error. */
    printf("%s: %s\n", what, result < 0 ? ErrorName(errno) : "ok");
}

/* For "hello world" this prints 11 bytes, "world" from offset 6, "hello" at 0 and end at 11; pread
   leaves the offset alone, and zero-filling before each read keeps the short results terminated. */
static void ReadBack(const char* name)
{
    char buffer[64] = {0};
    int fd = open(Path(name), O_RDONLY);
    if (fd < 0) {
        Say(name, -1);
        return;
    }
    ssize_t n = read(fd, buffer, sizeof buffer - 1);
    printf("%s holds %d bytes: \"%s\"\n", name, (int)n, buffer);
    lseek(fd, 6, SEEK_SET);
    memset(buffer, 0, sizeof buffer);
    n = read(fd, buffer, 5);
    printf("  from 6: \"%s\"", buffer);
    memset(buffer, 0, sizeof buffer);
    n = pread(fd, buffer, 5, 0);
    printf("  at 0: \"%s\"", buffer);
    off_t end = lseek(fd, 0, SEEK_END);
    printf("  end at %d\n", (int)end);
    close(fd);
}

static void List(const char* name)
{
    DIR* dir = opendir(Path(name));
    if (!dir) {
        Say(name, -1);
        return;
    }
    char names[32][64];
    int count = 0;
    /* Caps the listing at 32 names and skips "." and ".."; the sort makes it independent of the
       order readdir returns. */
    for (struct dirent* e; (e = readdir(dir)) && count < 32;)
        if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) snprintf(names[count++], 64, "%s", e->d_name);
    closedir(dir);
    qsort(names, count, sizeof names[0], (int (*)(const void*, const void*))strcmp);
    printf("%s lists", name);
    for (int i = 0; i < count; i++) printf(" %s", names[i]);
    printf("\n");
}

static void Size(const char* name)
{
    struct stat s;
    /* A folder's size depends on the file system, so folders print 0 bytes. */
    if (stat(Path(name), &s) < 0) Say(name, -1);
    else printf("%s: %s of %d bytes\n", name, S_ISDIR(s.st_mode) ? "folder" : "file", S_ISDIR(s.st_mode) ? 0 : (int)s.st_size);
}

static int Probe(void)
{
    Say("mkdir area", mkdir(Path("area"), 0777));
    /* A second mkdir of an existing folder fails, which the transcript shows as EEXIST. */
    Say("mkdir area again", mkdir(Path("area"), 0777));
    Say("mkdir area/sub", mkdir(Path("area/sub"), 0777));
    FILE* f = fopen(Path("area/a.txt"), "wb");
    fputs("hello world", f);
    Say("close a.txt", fclose(f));
    ReadBack("area/a.txt");
    /* Appending makes a.txt twelve bytes, "hello world!", which Size then reports. */
    f = fopen(Path("area/a.txt"), "ab");
    fputs("!", f);
    fclose(f);
    Size("area/a.txt");
    Size("area");
    Size("area/none.txt");
    Say("exclusive create of a.txt", open(Path("area/a.txt"), O_WRONLY | O_CREAT | O_EXCL, 0666));
    int fd = open(Path("area/big.bin"), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    unsigned sum = 0;
    for (int i = 0; i < 100000; i++) {
        /* One byte per write, 100000 writes; e.g. i = 300 gives 2100 + 1 = 2101, which is 53 as an
           unsigned char; the running sum is compared after reading the file back with fgetc. */
        unsigned char b = (unsigned char)(i * 7 + i / 256);
        sum = sum * 31 + b;
        write(fd, &b, 1);
    }
    close(fd);
    f = fopen(Path("area/big.bin"), "rb");
    unsigned again = 0;
    for (int c; (c = fgetc(f)) != EOF;) again = again * 31 + (unsigned)c;
    fclose(f);
    printf("big.bin read back %s\n", sum == again ? "whole" : "damaged");
    Say("rename a.txt into sub", rename(Path("area/a.txt"), Path("area/sub/b.txt")));
    ReadBack("area/a.txt");
    ReadBack("area/sub/b.txt");
    f = fopen(Path("area/sub/c.sav"), "wb");
    fputs("replaced", f);
    fclose(f);
    f = fopen(Path("area/new.tmp"), "wb");
    fputs("a new save", f);
    fclose(f);
    /* Renaming onto an existing file replaces it, so c.sav then reads "a new save". */
    Say("rename over c.sav", rename(Path("area/new.tmp"), Path("area/sub/c.sav")));
    ReadBack("area/sub/c.sav");
    List("area");
    List("area/sub");
    Say("link c.sav as d.sav", link(Path("area/sub/c.sav"), Path("area/d.sav")));
    /* Linking onto a name that already exists fails, as does linking a missing source. */
    Say("link c.sav over d.sav", link(Path("area/sub/c.sav"), Path("area/d.sav")));
    Say("link a missing file", link(Path("area/none"), Path("area/e.sav")));
    ReadBack("area/d.sav");
    Say("unlink d.sav", unlink(Path("area/d.sav")));
    char target[64];
    Say("readlink of a file", (int)readlink(Path("area/big.bin"), target, sizeof target));
    Say("readlink of nothing", (int)readlink(Path("area/none"), target, sizeof target));
    /* area/sub still holds b.txt and c.sav here, so this rmdir fails; the later one runs after
       both are unlinked. */
    Say("rmdir area/sub while full", rmdir(Path("area/sub")));
    Say("unlink sub/b.txt", unlink(Path("area/sub/b.txt")));
    Say("unlink sub/b.txt again", unlink(Path("area/sub/b.txt")));
    Say("unlink sub/c.sav", unlink(Path("area/sub/c.sav")));
    Say("unlink a folder", unlink(Path("area/sub")));
    Say("rmdir area/sub", rmdir(Path("area/sub")));
    List("area");
    fprintf(stderr, "a line on standard error\n");
    /* The flush puts the whole transcript out before probe returns to the host. */
    fflush(stdout);
    return 0;
}

#ifdef __wasi__
/* Under WASI the host calls this export instead of main. */
__attribute__((export_name("probe"))) int probe(void) { return Probe(); }
#else
int main(int argc, char** argv)
{
    /* With no folder given, the exit code is 2 and nothing is probed. */
    if (argc < 2) return 2;
    snprintf(root, sizeof root, "%s", argv[1]);
    return Probe();
}
#endif
