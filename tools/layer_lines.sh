#!/bin/sh
# The code's lines per top-level folder and each folder's share of the whole: every line (blank
# and comment lines too) of the .cpp and .h files outside any tests/ folder. The whole is the
# sum over the folders listed, the benchmarks and fuzz targets included. Usable from anywhere:
# it counts the repository it lies in.
cd "$(dirname "$0")/.." || exit 1
total=0
rows=""
for d in astro text evening mount targets season events scheduling catalogue drawing platform ui app bench fuzz; do
  n=$(find "$d" -type f \( -name '*.cpp' -o -name '*.h' \) -not -path '*/tests/*' -exec cat {} + | wc -l)
  rows="$rows $d:$n"
  total=$((total + n))
done
for r in $rows; do
  awk -v d="${r%%:*}" -v n="${r#*:}" -v t="$total" 'BEGIN { printf "%-11s %6d %5.1f %%\n", d, n, 100 * n / t }'
done
echo "total       $total"
