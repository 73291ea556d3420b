# Merges the outputs of several runs of the same benchmarks, line by line, into one: every number
# that differs between the runs becomes its median with the range of the runs, "0.120 (0.099-0.150)";
# a number that is the same in every run stays as it is. A table's last column ("met",
# "**missed**", "reference") says "met" only where the goal was met in every run. Lines whose
# words differ between runs (not only their numbers) are kept from each run, one after the other.
#   awk -f bench/merge-runs.awk run1.md run2.md run3.md
function shape(line) {
  gsub(/[0-9]+(\.[0-9]+)?/, "#", line)
  sub(/\| \*\*missed\*\* \|$/, "| met |", line)
  return line
}
function decimals(number) {
  return index(number, ".") ? length(number) - index(number, ".") : 0
}
function median(values, n,    sorted, i, j, t) {
  for (i = 1; i <= n; i++) sorted[i] = values[i]
  for (i = 2; i <= n; i++)
    for (j = i; j > 1 && sorted[j - 1] > sorted[j]; j--) {
      t = sorted[j]; sorted[j] = sorted[j - 1]; sorted[j - 1] = t
    }
  return sorted[int((n + 1) / 2)]
}
# The line of the first run with each of its numbers merged with the same number of the others.
function merge(k,    out, rest, r, same, lo, hi, vals, d, f, num) {
  out = ""
  for (r = 1; r <= runs; r++) rest[r] = lines[r, k]
  while (match(rest[1], /[0-9]+(\.[0-9]+)?/)) {
    out = out substr(rest[1], 1, RSTART - 1)
    d = 0
    same = 1
    for (r = 1; r <= runs; r++) {
      match(rest[r], /[0-9]+(\.[0-9]+)?/)
      num = substr(rest[r], RSTART, RLENGTH)
      vals[r] = num + 0
      if (decimals(num) > d) d = decimals(num)
      if (r > 1 && vals[r] != vals[1]) same = 0
      rest[r] = substr(rest[r], RSTART + RLENGTH)
      if (r == 1) lo = hi = vals[1]
      if (vals[r] < lo) lo = vals[r]
      if (vals[r] > hi) hi = vals[r]
    }
    f = "%." d "f"
    if (same) out = out sprintf(f, vals[1])
    else out = out sprintf(f " (" f "-" f ")", median(vals, runs), lo, hi)
  }
  return out rest[1]
}
# A table row's goal column: met in every run, or missed in how many.
function verdict(line, k,    r, missed) {
  if (line !~ /\| (met|\*\*missed\*\*) \|$/) return line
  missed = 0
  for (r = 1; r <= runs; r++) if (lines[r, k] ~ /\*\*missed\*\* \|$/) missed++
  sub(/\| (met|\*\*missed\*\*) \|$/, missed ? "| **missed** in " missed " of " runs " runs |" : "| met in every run |", line)
  return line
}
FNR == 1 { runs++ }
{ lines[runs, FNR] = $0; if (FNR > count[runs]) count[runs] = FNR }
END {
  for (k = 1; k <= count[1]; k++) {
    alike = 1
    for (r = 2; r <= runs; r++) if (shape(lines[r, k]) != shape(lines[1, k])) alike = 0
    if (alike) {
      print verdict(merge(k), k)
    } else {
      for (r = 1; r <= runs; r++) print lines[r, k] "  (run " r ")"
    }
  }
}
