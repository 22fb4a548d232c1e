/* The floor of a program's work: the same input and output traffic with no
 * coding. Reads TEXT once in 64 KiB reads, writes a new file OUT of SIZE
 * bytes and, with "readback", reads OUT back as huffman_coder reads its
 * coded file.
 *   floor TEXT SIZE OUT [readback]
 * The bytes written are digits, as the coders write. They go out as the
 * fastest way of writing a large file measured here does: 256 KiB writes,
 * whole pages each, with the file's blocks reserved 8 MiB ahead of them
 * (fallocate, which ext4 then allocates in large extents instead of a page
 * at a time), and what was reserved past the end given back at the close.
 * A floor that wrote more slowly than the coders would flatter them. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static char buffer[1 << 18];
static const long long kReserveStep = 8LL << 20;

static void read_all(const char *path) {
  int fd = open(path, O_RDONLY);
  if (fd < 0) { perror(path); exit(1); }
  while (read(fd, buffer, 1 << 16) > 0) {
  }
  close(fd);
}

int main(int argc, char **argv) {
  if (argc < 4) { fprintf(stderr, "usage: floor TEXT SIZE OUT [readback]\n"); return 2; }
  read_all(argv[1]);
  const long long size = atoll(argv[2]);
  int fd = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) { perror(argv[3]); return 1; }
  memset(buffer, '0', sizeof buffer);
  long long written = 0, reserved = 0;
  while (written < size) {
    if (written + (long long)sizeof buffer > reserved) {
      /* A file system that cannot reserve only leaves the writes to allocate. */
      if (fallocate(fd, FALLOC_FL_KEEP_SIZE, reserved, kReserveStep) == 0) reserved += kReserveStep;
    }
    size_t part = size - written < (long long)sizeof buffer ? (size_t)(size - written) : sizeof buffer;
    if (write(fd, buffer, part) != (ssize_t)part) { perror(argv[3]); return 1; }
    written += (long long)part;
  }
  if (reserved > written && ftruncate(fd, written) != 0) { perror(argv[3]); return 1; }
  if (close(fd) != 0) { perror(argv[3]); return 1; }
  if (argc > 4) read_all(argv[3]);
  return 0;
}
