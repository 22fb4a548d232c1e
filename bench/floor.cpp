/* The floor of a program's work: the same input and output traffic with no
 * coding. Reads TEXT once in 64 KiB reads, writes a new file OUT of SIZE
 * bytes in 64 KiB writes and, with "readback", reads OUT back as
 * huffman_coder reads its coded file.
 *   floor TEXT SIZE OUT [readback]
 * The bytes written are digits, as the coders write. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static char buffer[1 << 16];

static void read_all(const char *path) {
  int fd = open(path, O_RDONLY);
  if (fd < 0) { perror(path); exit(1); }
  while (read(fd, buffer, sizeof buffer) > 0) {
  }
  close(fd);
}

int main(int argc, char **argv) {
  if (argc < 4) { fprintf(stderr, "usage: floor TEXT SIZE OUT [readback]\n"); return 2; }
  read_all(argv[1]);
  long long left = atoll(argv[2]);
  int fd = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) { perror(argv[3]); return 1; }
  memset(buffer, '0', sizeof buffer);
  while (left > 0) {
    size_t part = left < (long long)sizeof buffer ? (size_t)left : sizeof buffer;
    if (write(fd, buffer, part) != (ssize_t)part) { perror(argv[3]); return 1; }
    left -= (long long)part;
  }
  if (close(fd) != 0) { perror(argv[3]); return 1; }
  if (argc > 4) read_all(argv[3]);
  return 0;
}
