#!/bin/sh
# Stands where the ProvideX client would be. Records, in its current directory, the directory
# it was started from and each argument it received (NUL-terminated), then ends.
pwd > started-in.txt
: > arguments.bin
for argument in "$@"; do
    printf '%s\0' "$argument" >> arguments.bin
done
