// The system calls of the player's WebAssembly core, over a file system held in memory:
// one preopened folder "/" (fd 3). Nothing reaches the network or the disk; files the
// core writes are reported through onFileWritten so the page can keep what it needs.
"use strict";

const WasiErrno = { success: 0, perm: 63, badf: 8, exist: 20, inval: 28, isdir: 31, noent: 44, nosys: 52,
  notdir: 54, notempty: 55, spipe: 70 };
const WasiFileType = { unknown: 0, character: 2, directory: 3, regular: 4 };

class WasiExit extends Error {
  constructor(code) { super("exit " + code); this.code = code; }
}

// A folder is a Map of names to nodes; a file holds its bytes and its length in use.
function NewFolder() { return { folder: new Map() }; }
function NewFile(bytes) { return { data: bytes || new Uint8Array(0), size: bytes ? bytes.length : 0 }; }

class MemoryWasi {
  // options.onOutput(fd, text): a whole line written to fd 1 or 2.
  // options.onFileWritten(path, bytes): a file closed after writing, or renamed into place.
  constructor(options) {
    this.options = options || {};
    this.root = NewFolder();
    this.fds = new Map();
    this.fds.set(3, { node: this.root, path: "", position: 0 });
    this.nextFd = 4;
    this.lineBuffers = { 1: "", 2: "" };
    this.decoder = new TextDecoder();
    this.encoder = new TextEncoder();
    this.memory = null;
    this.nextInode = 1;
  }

  // Puts a file at an absolute path, making its folders.
  writeFile(path, bytes) {
    const names = this.split(path);
    const folder = this.makeFolders(names.slice(0, -1));
    folder.folder.set(names[names.length - 1], NewFile(new Uint8Array(bytes)));
  }
  // The bytes of the file at an absolute path, or null.
  readFile(path) {
    const node = this.lookup(this.split(path));
    return node && node.data ? node.data.slice(0, node.size) : null;
  }

  split(path) {
    const names = [];
    for (const name of path.split("/")) {
      if (name === "" || name === ".") continue;
      if (name === "..") names.pop(); else names.push(name);
    }
    return names;
  }
  lookup(names) {
    let node = this.root;
    for (const name of names) {
      if (!node || !node.folder) return null;
      node = node.folder.get(name);
    }
    return node || null;
  }
  makeFolders(names) {
    let node = this.root;
    for (const name of names) {
      if (!node.folder.has(name)) node.folder.set(name, NewFolder());
      node = node.folder.get(name);
    }
    return node;
  }
  // The names of `path` taken from the folder of `fd`, or null when fd is no folder.
  resolve(fd, pathPtr, pathLen) {
    const base = this.fds.get(fd);
    if (!base || !base.node.folder) return null;
    return this.split(base.path + "/" + this.text(pathPtr, pathLen));
  }

  view() { return new DataView(this.memory.buffer); }
  bytes() { return new Uint8Array(this.memory.buffer); }
  text(ptr, len) { return this.decoder.decode(this.bytes().subarray(ptr, ptr + len)); }

  // The buffers of an iovec list, as views into memory.
  buffers(iovs, count) {
    const view = this.view(), out = [];
    for (let i = 0; i < count; i++) {
      const ptr = view.getUint32(iovs + 8 * i, true), len = view.getUint32(iovs + 8 * i + 4, true);
      out.push(this.bytes().subarray(ptr, ptr + len));
    }
    return out;
  }

  output(fd, chunk) {
    let text = this.lineBuffers[fd] + this.decoder.decode(chunk, { stream: true });
    let end;
    while ((end = text.indexOf("\n")) >= 0) {
      if (this.options.onOutput) this.options.onOutput(fd, text.slice(0, end));
      text = text.slice(end + 1);
    }
    this.lineBuffers[fd] = text;
  }

  fileStat(node, ptr) {
    const view = this.view();
    for (let i = 0; i < 64; i += 8) view.setBigUint64(ptr + i, 0n, true);
    if (!node.inode) node.inode = this.nextInode++;
    view.setBigUint64(ptr + 8, BigInt(node.inode), true);
    view.setUint8(ptr + 16, node.folder ? WasiFileType.directory : WasiFileType.regular);
    view.setBigUint64(ptr + 24, 1n, true);
    view.setBigUint64(ptr + 32, BigInt(node.folder ? 0 : node.size), true);
  }

  grow(node, size) {
    if (size <= node.data.length) return;
    const data = new Uint8Array(Math.max(size, node.data.length * 2, 256));
    data.set(node.data.subarray(0, node.size));
    node.data = data;
  }

  // The import object's functions; `exports` of the instance are given later to `start`.
  imports() {
    const self = this;
    const calls = {
      args_sizes_get(countPtr, sizePtr) {
        self.view().setUint32(countPtr, 1, true);
        self.view().setUint32(sizePtr, 8, true);
        return WasiErrno.success;
      },
      args_get(argvPtr, bufPtr) {
        self.view().setUint32(argvPtr, bufPtr, true);
        self.bytes().set(self.encoder.encode("tavolin\0"), bufPtr);
        return WasiErrno.success;
      },
      environ_sizes_get(countPtr, sizePtr) {
        self.view().setUint32(countPtr, 0, true);
        self.view().setUint32(sizePtr, 0, true);
        return WasiErrno.success;
      },
      environ_get() { return WasiErrno.success; },
      clock_time_get(id, precision, timePtr) {
        // 0 is the wall clock; the others count from the page's start.
        const ms = id === 0 ? Date.now() : performance.now();
        self.view().setBigUint64(timePtr, BigInt(Math.round(ms * 1e6)), true);
        return WasiErrno.success;
      },
      clock_res_get(id, resPtr) {
        self.view().setBigUint64(resPtr, 1000n, true);
        return WasiErrno.success;
      },
      random_get(ptr, len) {
        for (let at = 0; at < len; at += 65536)
          crypto.getRandomValues(self.bytes().subarray(ptr + at, ptr + Math.min(len, at + 65536)));
        return WasiErrno.success;
      },
      proc_exit(code) { throw new WasiExit(code); },
      sched_yield() { return WasiErrno.success; },
      fd_write(fd, iovs, count, writtenPtr) {
        let written = 0;
        const open = self.fds.get(fd);
        if (!open && fd !== 1 && fd !== 2) return WasiErrno.badf;
        if (open && !open.node.data) return WasiErrno.isdir;
        for (const chunk of self.buffers(iovs, count)) {
          if (!open) {
            self.output(fd, chunk);
          } else {
            const at = open.append ? open.node.size : open.position;
            self.grow(open.node, at + chunk.length);
            open.node.data.set(chunk, at);
            open.node.size = Math.max(open.node.size, at + chunk.length);
            open.position = at + chunk.length;
            open.written = true;
          }
          written += chunk.length;
        }
        self.view().setUint32(writtenPtr, written, true);
        return WasiErrno.success;
      },
      fd_read(fd, iovs, count, readPtr) {
        const open = self.fds.get(fd);
        if (!open) return fd === 0 ? (self.view().setUint32(readPtr, 0, true), WasiErrno.success) : WasiErrno.badf;
        if (!open.node.data) return WasiErrno.isdir;
        const read = self.readAt(open.node, open.position, iovs, count);
        open.position += read;
        self.view().setUint32(readPtr, read, true);
        return WasiErrno.success;
      },
      fd_pread(fd, iovs, count, offset, readPtr) {
        const open = self.fds.get(fd);
        if (!open) return WasiErrno.badf;
        if (!open.node.data) return WasiErrno.isdir;
        self.view().setUint32(readPtr, self.readAt(open.node, Number(offset), iovs, count), true);
        return WasiErrno.success;
      },
      fd_seek(fd, offset, whence, newPtr) {
        const open = self.fds.get(fd);
        if (!open) return fd <= 2 ? WasiErrno.spipe : WasiErrno.badf;
        if (!open.node.data) return WasiErrno.isdir;
        const from = [0, open.position, open.node.size][whence];
        if (from === undefined) return WasiErrno.inval;
        const position = from + Number(offset);
        if (position < 0) return WasiErrno.inval;
        open.position = position;
        self.view().setBigUint64(newPtr, BigInt(position), true);
        return WasiErrno.success;
      },
      fd_tell(fd, ptr) {
        const open = self.fds.get(fd);
        if (!open) return WasiErrno.badf;
        self.view().setBigUint64(ptr, BigInt(open.position), true);
        return WasiErrno.success;
      },
      fd_close(fd) {
        const open = self.fds.get(fd);
        if (!open || fd === 3) return WasiErrno.badf;
        self.fds.delete(fd);
        if (open.written) self.reportWritten(open.path, open.node);
        return WasiErrno.success;
      },
      fd_sync() { return WasiErrno.success; },
      fd_datasync() { return WasiErrno.success; },
      fd_fdstat_get(fd, ptr) {
        const open = self.fds.get(fd);
        if (!open && fd > 2) return WasiErrno.badf;
        const view = self.view();
        const type = !open ? WasiFileType.character : open.node.folder ? WasiFileType.directory : WasiFileType.regular;
        view.setUint8(ptr, type);
        view.setUint16(ptr + 2, open && open.append ? 1 : 0, true);
        view.setBigUint64(ptr + 8, 0xFFFFFFFFFn, true);
        view.setBigUint64(ptr + 16, 0xFFFFFFFFFn, true);
        return WasiErrno.success;
      },
      fd_fdstat_set_flags(fd, flags) {
        const open = self.fds.get(fd);
        if (!open) return WasiErrno.badf;
        open.append = (flags & 1) !== 0;
        return WasiErrno.success;
      },
      fd_filestat_get(fd, ptr) {
        const open = self.fds.get(fd);
        if (!open) return WasiErrno.badf;
        self.fileStat(open.node, ptr);
        return WasiErrno.success;
      },
      fd_filestat_set_size(fd, size) {
        const open = self.fds.get(fd);
        if (!open || !open.node.data) return WasiErrno.badf;
        self.grow(open.node, Number(size));
        open.node.data.fill(0, Math.min(open.node.size, Number(size)));
        open.node.size = Number(size);
        open.written = true;
        return WasiErrno.success;
      },
      fd_prestat_get(fd, ptr) {
        if (fd !== 3) return WasiErrno.badf;
        self.view().setUint8(ptr, 0);
        self.view().setUint32(ptr + 4, 1, true);
        return WasiErrno.success;
      },
      fd_prestat_dir_name(fd, ptr, len) {
        if (fd !== 3) return WasiErrno.badf;
        if (len >= 1) self.bytes()[ptr] = 0x2F; // "/"
        return WasiErrno.success;
      },
      fd_readdir(fd, buf, len, cookie, usedPtr) {
        const open = self.fds.get(fd);
        if (!open || !open.node.folder) return WasiErrno.notdir;
        const view = self.view(), memory = self.bytes();
        const names = [...open.node.folder.keys()].sort();
        let used = 0;
        for (let i = Number(cookie); i < names.length && used < len; i++) {
          const name = self.encoder.encode(names[i]), node = open.node.folder.get(names[i]);
          if (!node.inode) node.inode = self.nextInode++;
          const entry = new Uint8Array(24 + name.length), entryView = new DataView(entry.buffer);
          entryView.setBigUint64(0, BigInt(i + 1), true);
          entryView.setBigUint64(8, BigInt(node.inode), true);
          entryView.setUint32(16, name.length, true);
          entryView.setUint8(20, node.folder ? WasiFileType.directory : WasiFileType.regular);
          entry.set(name, 24);
          const part = entry.subarray(0, Math.min(entry.length, len - used));
          memory.set(part, buf + used);
          used += part.length;
        }
        view.setUint32(usedPtr, used, true);
        return WasiErrno.success;
      },
      path_open(fd, dirflags, pathPtr, pathLen, oflags, rightsBase, rightsInheriting, fdflags, fdPtr) {
        const names = self.resolve(fd, pathPtr, pathLen);
        if (!names) return WasiErrno.notdir;
        let node = self.lookup(names);
        const create = oflags & 1, folderOnly = oflags & 2, exclusive = oflags & 4, truncate = oflags & 8;
        if (node && create && exclusive) return WasiErrno.exist;
        if (!node) {
          if (!create || names.length === 0) return WasiErrno.noent;
          const parent = self.lookup(names.slice(0, -1));
          if (!parent) return WasiErrno.noent;
          if (!parent.folder) return WasiErrno.notdir;
          node = NewFile();
          parent.folder.set(names[names.length - 1], node);
        }
        if (folderOnly && !node.folder) return WasiErrno.notdir;
        if (node.folder && truncate) return WasiErrno.isdir;
        const open = { node, path: "/" + names.join("/"), position: 0, append: (fdflags & 1) !== 0 };
        if (truncate) { node.size = 0; open.written = true; }
        if (create && !open.written && node.size === 0) open.written = true;
        const newFd = self.nextFd++;
        self.fds.set(newFd, open);
        self.view().setUint32(fdPtr, newFd, true);
        return WasiErrno.success;
      },
      path_filestat_get(fd, flags, pathPtr, pathLen, ptr) {
        const names = self.resolve(fd, pathPtr, pathLen);
        const node = names && self.lookup(names);
        if (!node) return WasiErrno.noent;
        self.fileStat(node, ptr);
        return WasiErrno.success;
      },
      path_rename(fd, oldPtr, oldLen, newFd, newPtr, newLen) {
        const from = self.resolve(fd, oldPtr, oldLen), to = self.resolve(newFd, newPtr, newLen);
        if (!from || !to || from.length === 0 || to.length === 0) return WasiErrno.inval;
        const fromParent = self.lookup(from.slice(0, -1)), toParent = self.lookup(to.slice(0, -1));
        const node = fromParent && fromParent.folder && fromParent.folder.get(from[from.length - 1]);
        if (!node || !toParent || !toParent.folder) return WasiErrno.noent;
        const old = toParent.folder.get(to[to.length - 1]);
        if (old && old.folder && !node.folder) return WasiErrno.isdir;
        if (old && old.folder && old.folder.size > 0) return WasiErrno.notempty;
        fromParent.folder.delete(from[from.length - 1]);
        toParent.folder.set(to[to.length - 1], node);
        if (node.data) self.reportWritten("/" + to.join("/"), node);
        return WasiErrno.success;
      },
      path_link(fd, flags, oldPtr, oldLen, newFd, newPtr, newLen) {
        // A second name for the same node: what a hard link is.
        const from = self.resolve(fd, oldPtr, oldLen), to = self.resolve(newFd, newPtr, newLen);
        const node = from && self.lookup(from);
        const toParent = to && to.length > 0 && self.lookup(to.slice(0, -1));
        if (!node || !toParent) return WasiErrno.noent;
        if (!toParent.folder) return WasiErrno.notdir;
        if (toParent.folder.has(to[to.length - 1])) return WasiErrno.exist;
        if (node.folder) return WasiErrno.perm;
        toParent.folder.set(to[to.length - 1], node);
        return WasiErrno.success;
      },
      path_readlink(fd, pathPtr, pathLen, buf, bufLen, usedPtr) {
        // Nothing here is a symbolic link.
        const names = self.resolve(fd, pathPtr, pathLen);
        return names && self.lookup(names) ? WasiErrno.inval : WasiErrno.noent;
      },
      path_unlink_file(fd, pathPtr, pathLen) {
        const names = self.resolve(fd, pathPtr, pathLen);
        const parent = names && names.length > 0 && self.lookup(names.slice(0, -1));
        const node = parent && parent.folder && parent.folder.get(names[names.length - 1]);
        if (!node) return WasiErrno.noent;
        if (node.folder) return WasiErrno.isdir;
        parent.folder.delete(names[names.length - 1]);
        return WasiErrno.success;
      },
      path_create_directory(fd, pathPtr, pathLen) {
        const names = self.resolve(fd, pathPtr, pathLen);
        if (!names || names.length === 0) return WasiErrno.exist;
        const parent = self.lookup(names.slice(0, -1));
        if (!parent) return WasiErrno.noent;
        if (!parent.folder) return WasiErrno.notdir;
        if (parent.folder.has(names[names.length - 1])) return WasiErrno.exist;
        parent.folder.set(names[names.length - 1], NewFolder());
        return WasiErrno.success;
      },
      path_remove_directory(fd, pathPtr, pathLen) {
        const names = self.resolve(fd, pathPtr, pathLen);
        const parent = names && names.length > 0 && self.lookup(names.slice(0, -1));
        const node = parent && parent.folder && parent.folder.get(names[names.length - 1]);
        if (!node) return WasiErrno.noent;
        if (!node.folder) return WasiErrno.notdir;
        if (node.folder.size > 0) return WasiErrno.notempty;
        parent.folder.delete(names[names.length - 1]);
        return WasiErrno.success;
      },
      poll_oneoff(inPtr, outPtr, count, eventsPtr) {
        // Only clocks are waited on, and nothing waits here: every one is due at once.
        const view = self.view();
        for (let i = 0; i < count; i++) {
          const sub = inPtr + 48 * i, event = outPtr + 32 * i;
          view.setBigUint64(event, view.getBigUint64(sub, true), true);
          view.setUint16(event + 8, view.getUint8(sub + 8) === 0 ? WasiErrno.success : WasiErrno.nosys, true);
          view.setUint8(event + 10, view.getUint8(sub + 8));
        }
        view.setUint32(eventsPtr, count, true);
        return WasiErrno.success;
      },
    };
    // A call the core makes that is not above answers "not supported" rather than failing
    // to link.
    return new Proxy(calls, {
      get(target, name) { return name in target ? target[name] : () => WasiErrno.nosys; },
      has() { return true; },
    });
  }

  readAt(node, position, iovs, count) {
    let read = 0;
    for (const buffer of this.buffers(iovs, count)) {
      const n = Math.max(0, Math.min(buffer.length, node.size - position - read));
      buffer.set(node.data.subarray(position + read, position + read + n));
      read += n;
      if (n < buffer.length) break;
    }
    return read;
  }

  reportWritten(path, node) {
    if (this.options.onFileWritten) this.options.onFileWritten(path, node.data.slice(0, node.size));
  }

  // Ties the shim to an instance's memory.
  start(instance) { this.memory = instance.exports.memory; }
}

if (typeof module !== "undefined") module.exports = { MemoryWasi, WasiExit, WasiErrno };
