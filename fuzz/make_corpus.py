#!/usr/bin/env python3
"""Writes the fuzz seed corpora (fuzz/corpus/<target>/) from the demo clinic.
Small on purpose: the fuzzer grows its own corpus outside the repository."""
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
WORK = os.path.join(HERE, "..", "demo", "c", "kvz", "work")


def read(name):
    with open(os.path.join(WORK, name), "rb") as f:
        return f.read()


def lines(name):
    return read(name).splitlines()


def receipts(name, count):
    """The IR line and the first `count` receipts of a claim file."""
    out, seen = [], 0
    for line in lines(name):
        if line.startswith(b"RE,"):
            seen += 1
            if seen > count:
                break
        out.append(line)
    return b"\r\n".join(out) + b"\r\n"


def write(target, seeds):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    for old in os.listdir(folder):
        os.remove(os.path.join(folder, old))
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


claim = lines("jcsvs.uke")
first_of_kind = {}
for line in claim + lines("jcsvk.uke") + lines("jcsvkou.uke"):
    kind = line.split(b",", 1)[0]
    first_of_kind.setdefault(kind, line)
write("claim_line", {kind.decode() or "nokind": line for kind, line in first_of_kind.items()})

one = receipts("jcsvs.uke", 1)
write("receipt_index", {
    "jcsvs-2": receipts("jcsvs.uke", 2),
    "jcsvk-2": receipts("jcsvk.uke", 2),
    "jcsvkou-1": receipts("jcsvkou.uke", 1),
    "cr-only": one.replace(b"\r\n", b"\r"),
    "lf-no-last-end": one.replace(b"\r\n", b"\n").rstrip(b"\n"),
})
write("show_receipt", {
    "keys-jcsvs": bytes([6]) + b"\x00\x06\x02\x05\x03\x04" + receipts("jcsvs.uke", 3),
    "click-jcsvk": bytes([4]) + b"\x08\x0e\x01\x07" + receipts("jcsvk.uke", 2),
    "kk": bytes([2]) + b"\x00\x05" + receipts("jcsvkk.uke", 2),
})
yak = lines("yak.csv")
write("drug_master", {"head": b"\r\n".join(yak[:25]) + b"\r\n", "tail": b"\n".join(yak[-25:])})
write("drug_disease", {"drdi": b"\x00" + read("drdi.csv")[:2000], "drdisy": b"\x01" + read("drdisy.csv")[:2000]})
diag = lines("diag.ref")
write("disease_comment_masters", {
    "diag-names": b"\r\n".join(diag[:20]) + b"\r\n",
    "diag-modifiers": b"\r\n".join(diag[-20:]) + b"\r\n",
    "comment": read("comment.yak"),
})
with open(os.path.join(HERE, "..", "demo", "kvz.ini"), "rb") as f:
    ini = f.read()
write("settings", {"demo": ini, "reversed": b"\r\n".join(reversed(ini.splitlines())), "one-line": ini.replace(b"\r\n", b",")})

comment_texts = [l.split(b",")[0] for l in lines("comment.yak") if b"," in l and not l.startswith(b"%")]
co_data = [l.split(b",")[4] for l in claim + lines("jcsvk.uke") if l.startswith(b"CO,") and len(l.split(b",")) > 4]
write("comment_text", {f"c{i}": t + b"\n" + (co_data[i % len(co_data)] if co_data else b"")
                       for i, t in enumerate(comment_texts[:8])})
write("half_width", {f"co{i}": d for i, d in enumerate(co_data[:6])})
names = [l.split(b",")[4] for l in claim if l.startswith(b"RE,")]
write("cp932", {"names": b",".join(names[:5]), "master": b"\r\n".join(diag[:6])})
write("search", {"name": b"\x02\x00" + names[0][:2] + names[0], "blank": b"\x02\x00\x81\x40" + names[1]})
dates = sorted({f for l in claim if l.startswith((b"RE,", b"SY,")) for f in l.split(b",")[2:8]
                if re.fullmatch(rb"\d{6,8}", f)})
write("numbers_dates", {f"d{i}": d for i, d in enumerate(dates[:6])} | {"neg": b"-2147483648", "float": b"12.5e3"})
# The whole-file check: a first byte of kinds turned off, then a claim file.
write("whole_file_check", {
    "jcsvs-all-on": b"\x00" + read("jcsvs.uke"),
    "jcsvkk-some-off": b"\x05" + read("jcsvkk.uke"),
    "jcsvk-cut": b"\x00" + receipts("jcsvk.uke", 2),
})
write("check_settings", {
    "switches": b"; checks\r\npayer-number=off\r\nvisit-days=on\r\nsuspected-disease-months=3\r\n",
    "bad-values": b"[checks]\r\nduplicate-patient=maybe\r\nsuspected-disease-months=0\r\nunknown=1\r\n",
})
