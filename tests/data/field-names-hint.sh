#!/usr/bin/env bash
# FieldNames on a free function that reaches a stored field of its argument
# (or of a local) by number: the message names the named accessors of the
# class the object is declared with.
#   tests/data/field-names-hint.sh scripts/check-field-names.sh
set -euo pipefail
check="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/taxes" "$root/tests" "$root/bench" "$root/fuzz"
cat >"$root/taxes/Month.h" <<'EOF'
class TMonth : public tVqxMegaItem {
public:
    Money Revenue() const { return GetMCurr(2); }
    void SetRevenue(Money v) { SetMCurr(2, v); }
};
EOF
cat >"$root/taxes/Use.cpp" <<'EOF'
Money Read(const TMonth &month, int unused)
{
    return month.GetMCurr(2);
}
void Clear()
{
    TMonth *month = nullptr;
    month->SetMCurr(2, Money());
}
EOF
if out="$("$check" "$root" taxes)"; then
  echo "FieldNames passed a bare slot number"
  exit 1
fi
for line in 'taxes/Use.cpp:3: GetMCurr(2): .*named accessor: TMonth::Revenue(), TMonth::SetRevenue()' \
            'taxes/Use.cpp:8: SetMCurr(2): .*named accessor: TMonth::Revenue(), TMonth::SetRevenue()'; do
  if ! grep -q -- "$line" <<<"$out"; then
    printf 'expected: %s\ngot:\n%s\n' "$line" "$out"
    exit 1
  fi
done
echo "FieldNames names the accessors of the argument's class"
