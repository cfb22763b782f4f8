#!/usr/bin/env python3
"""Generate the synthetic demo clinic of Quillet.

Everything written here is invented for demonstration and testing: the clinic,
the patients, their insurance numbers, visits and prescriptions.  Drug,
procedure, material, disease, modifier and comment codes and names are real,
public national codes (a hand-picked few dozen of them).

All files are written as CP932 bytes with CR LF line ends.

    python3 demo/make_demo.py           # (re)writes the demo tree next to this script
    python3 demo/make_demo.py FOLDER    # writes kvz.ini and c/ into FOLDER instead

Layout written (relative to this script's folder or FOLDER):

    kvz.ini                             settings: wpath= and editor=
    quillet.ini                         the checks' settings: the three folders below
    c/kvz/work/                         working folder (C:\\kvz\\work\\)
        yak.csv drdi.csv drdisy.csv diag.ref comment.yak      masters
        jcsvs.uke jcsvk.uke jcsvkou.uke jcsvkk.uke            claim files
        SyohoMMDD.txt                                         prescription files
    c/kvz/national/                     the payers' national masters (s_ALL y_ALL t_ALL b_ z_ c_ALL)
    c/kvz/tensuhyo/                     the electronic point table (01 02 03-1..03-4 05)
    c/kvz/claims/YYMM/                  claim files of earlier months
    c/YYMM/<first char of chart>/<chart>                      patient month files

This file holds the data and the writers of the file layouts only.  What the
program shows and finds on these files is checked against the program itself:
the golden outputs in tests/golden (tests/cli/golden_test.cpp) and the demo
tests in tests/cli; `bash scripts/demo-listing` prints it.  The writers refuse
a record whose fields do not fit its layout.
"""

import os
import sys
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))

ENC = "cp932"
NL = "\r\n"


def blen(s):
    return len(s.encode(ENC))


def fw(s):
    """ASCII digits (and '.') to full-width digits."""
    out = []
    for ch in s:
        if "0" <= ch <= "9":
            out.append(chr(ord("０") + ord(ch) - ord("0")))
        elif ch == ".":
            out.append("．")
        else:
            out.append(ch)
    return "".join(out)


def write_lines(path, lines, final_newline=True):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = NL.join(lines) + (NL if final_newline else "")
    with open(path, "wb") as f:
        f.write(text.encode(ENC))


# ---------------------------------------------------------------------------
# Drug master yak.csv: name, number (one leading character + number), code,
# unit code, generic category (1 generic, 2 brand with generics, else none).
# ---------------------------------------------------------------------------

# (name, column 2, code, unit, generic category or None for a 4-column row)
YAK = [
    # procedures (unit 0)
    ("初診料", "P291", "111000110", 0, 0),
    ("再診料", "P75", "112007410", 0, 0),
    ("外来管理加算", "P52", "112011010", 0, 0),
    ("休日加算（再診）（入院外）", "P190", "112001210", 0, 0),
    ("明細書発行体制等加算", "P1", "112015770", 0, None),
    ("外来・在宅ベースアップ評価料（１）２（再診時等）", "P2", "180725810", 0, None),
    ("特定疾患療養管理料（診療所）", "P225", "113001810", 0, 0),
    ("処方箋料（リフィル以外・その他）", "P60", "120002910", 0, 0),
    ("一般名処方加算２（処方箋料）", "P8", "120003570", 0, 0),
    ("特定疾患処方管理加算（処方箋料）", "P56", "120005710", 0, 0),
    ("処方料（その他）", "P42", "120001210", 0, 0),
    ("特定疾患処方管理加算（処方料）", "P56", "120005610", 0, 0),
    ("調剤料（内服薬・浸煎薬・屯服薬）", "P11", "120000710", 0, 0),
    ("調基（その他）", "P14", "120001810", 0, 0),
    ("薬剤情報提供料", "P4", "120002370", 0, 0),
    ("皮内、皮下及び筋肉内注射", "P25", "130000510", 0, 0),
    ("静脈内注射", "P37", "130003510", 0, 0),
    ("消炎鎮痛等処置（湿布処置）", "P35", "140002210", 0, 0),
    ("創傷処置（１００ｃｍ２未満）", "P52", "140000610", 0, 0),
    ("酸素吸入", "P65", "140005610", 0, 0),
    ("尿一般", "P26", "160000310", 0, 0),
    ("末梢血液一般検査", "P21", "160008010", 0, 0),
    ("ＨｂＡ１ｃ", "P49", "160010010", 0, 0),
    ("ＡＳＴ", "P17", "160022510", 0, 0),
    ("ＡＬＴ", "P17", "160022610", 0, 0),
    ("γ－ＧＴ", "P11", "160020410", 0, 0),
    ("ＬＤＬ－コレステロール", "P18", "160167250", 0, 0),
    ("ＨＤＬ－コレステロール", "P17", "160023410", 0, 0),
    ("ＴＧ", "P11", "160020910", 0, 0),
    ("クレアチニン", "P11", "160019210", 0, 0),
    ("ＵＡ", "P11", "160019310", 0, 0),
    ("グルコース", "P11", "160019410", 0, 0),
    ("ＣＲＰ", "P16", "160054710", 0, 0),
    ("Ｂ－Ｖ", "P40", "160095710", 0, 0),
    ("血液学的検査判断料", "P125", "160061810", 0, 0),
    ("生化学的検査（１）判断料", "P144", "160061910", 0, 0),
    ("尿・糞便等検査判断料", "P34", "160061710", 0, 0),
    ("免疫学的検査判断料", "P144", "160062110", 0, 0),
    ("検体検査管理加算（１）", "P40", "160170170", 0, 0),
    ("外来迅速検体検査加算", "P10", "160177770", 0, 0),
    ("鼻腔・咽頭拭い液採取", "P25", "160208510", 0, 0),
    ("インフルエンザウイルス抗原定性", "P132", "160169450", 0, 0),
    ("単純撮影（デジタル撮影）", "P68", "170027910", 0, 0),
    ("単純撮影（イ）の写真診断", "P85", "170000410", 0, 0),
    ("電子画像管理加算（単純撮影）", "P57", "170000210", 0, 0),
    # drugs: tablets 16 錠, capsules 15, powders/ointments 33 ｇ, tapes 6 枚,
    # injections 22 管 / 14 アンプル, mL 36
    ("アムロジピン錠５ｍｇ「サワイ」", "Y10.10", "620007870", 16, 1),
    ("ノルバスク錠５ｍｇ", "Y14.30", "612170710", 16, 2),
    ("ロキソニン錠６０ｍｇ", "Y10.10", "620098801", 16, 2),
    ("ロキソプロフェンＮａ錠６０ｍｇ「サワイ」", "Y9.80", "620099301", 16, 1),
    ("セレコックス錠１００ｍｇ", "Y25.60", "620004857", 16, 2),
    ("ムコスタ錠１００ｍｇ", "Y10.10", "620452801", 16, 2),
    ("レバミピド錠１００ｍｇ「サワイ」", "Y10.10", "620009465", 16, 1),
    ("ガスター錠２０ｍｇ", "Y15.20", "612320350", 16, 2),
    ("メトグルコ錠２５０ｍｇ", "Y10.40", "621974701", 16, 2),
    ("ジャヌビア錠５０ｍｇ", "Y109.60", "621951001", 16, None),
    ("アトルバスタチン錠１０ｍｇ「サワイ」", "Y10.40", "622098501", 16, 1),
    ("リピトール錠１０ｍｇ", "Y25.50", "610443014", 16, 2),
    ("タケプロンカプセル１５　１５ｍｇ", "Y23.80", "612320549", 15, 2),
    ("リリカカプセル７５ｍｇ", "Y38.20", "621983801", 15, 2),
    ("酸化マグネシウム", "Y0.88", "612340024", 33, None),
    ("ツムラ葛根湯エキス顆粒（医療用）", "Y7.50", "615101406", 33, 0),
    ("ヒルドイドソフト軟膏０．３％", "Y18.50", "620009048", 33, 2),
    ("ボルタレンゲル１％", "Y4.90", "620007787", 33, 2),
    ("ロキソニンテープ５０ｍｇ　７ｃｍ×１０ｃｍ", "Y17.10", "620007812", 6, 2),
    ("ノイロトロピン注射液３．６単位　３ｍＬ", "Y175", "620004717", 22, 0),
    ("ブスコパン注２０ｍｇ　２％１ｍＬ", "Y59", "620008918", 14, 2),
    ("生理食塩液「ＮＰ」　２０ｍＬ", "Y62", "620766006", 22, 1),
    ("フェキソフェナジン塩酸塩錠６０ｍｇ「ＺＥ」", "Y16.10", "622184401", 16, 1),
    ("アレグラ錠６０ｍｇ", "Y30.70", "610443040", 16, 2),
    ("デパス錠０．５ｍｇ", "Y6.70", "611170513", 16, 2),
    ("エチゾラム錠０．５ｍｇ「ＥＭＥＣ」", "Y5.70", "610412026", 16, 1),
    ("プレドニゾロン錠５ｍｇ「トーワ」", "Y9.80", "620004387", 16, 1),
    ("メチコバール錠５００μｇ　０．５ｍｇ", "Y10.10", "613130595", 16, 2),
    ("ワーファリン錠１ｍｇ", "Y9.80", "613330003", 16, None),
    ("バイアスピリン錠１００ｍｇ", "Y5.70", "610443053", 16, 0),
    # materials (TO)
    ("半切", "Y120", "700010000", 6, 0),
    ("皮膚欠損用創傷被覆材（真皮に至る創傷用）", "Y6", "710010136", 41, 0),
    ("インスリン製剤等注射用ディスポーザブル注射器（標準型）", "Y17", "737810000", 10, 0),
    ("液体酸素・可搬式液化酸素容器（ＬＧＣ）", "Y0.32", "739210000", 37, 0),
    # procedures of the receipts that show the payers' rules (appended at the
    # ends of the claim files)
    ("外来診療料", "P76", "112011310", 0, 0),
    ("乳幼児育児栄養指導料", "P130", "111000470", 0, 0),
    ("乳幼児加算（処方箋料）", "P3", "120002470", 0, 0),
    ("麻薬等加算（処方料）", "P1", "120001310", 0, 0),
    ("麻薬等加算（調剤料）（入院）", "P1", "120000410", 0, 0),
    ("小児科外来診療料（処方箋を交付）再診時", "P410", "113003610", 0, 0),
    ("骨塩定量検査（ＤＥＸＡ法による腰椎撮影）", "P360", "160091310", 0, 0),
    # Extra last row: the program never examines the last row of yak.csv.
    # Nothing uses this code.
    ("ダミー（最終行・未使用）", "Y0", "999999999", 0, 0),
]


def yak_lines():
    out = []
    for name, num, code, unit, gen in YAK:
        if gen is None:
            line = f"{name},{num},{code},{unit}"
        else:
            line = f"{name},{num},{code},{unit},{gen}"
        out.append(line)
    return out


# ---------------------------------------------------------------------------
# Disease-name master diag.ref: diseases (7-digit codes) first, modifiers after.
# Name from byte 1 ended by a blank, code at bytes 34-40.
# ---------------------------------------------------------------------------

DISEASES = [
    ("0000999", "未コード化傷病名"),
    ("8833421", "高血圧症"),
    ("8840107", "本態性高血圧症"),
    ("4139007", "狭心症"),
    ("4289015", "心不全"),
    ("4289018", "慢性心不全"),
    ("4273006", "心房細動"),
    ("8838708", "脳梗塞"),
    ("2500013", "糖尿病"),
    ("2500014", "１型糖尿病"),
    ("2500015", "２型糖尿病"),
    ("8844446", "脂質異常症"),
    ("2720004", "高コレステロール血症"),
    ("2720001", "家族性高コレステロール血症"),
    ("2724007", "高脂血症"),
    ("2721002", "高トリグリセライド血症"),
    ("7906015", "高尿酸血症"),
    ("2749004", "痛風"),
    ("5319009", "胃潰瘍"),
    ("5329002", "十二指腸潰瘍"),
    ("8834632", "出血性胃潰瘍"),
    ("5301002", "逆流性食道炎"),
    ("5350004", "急性胃炎"),
    ("5351003", "慢性胃炎"),
    ("8830417", "胃炎"),
    ("8839972", "ヘリコバクター・ピロリ感染症"),
    ("8847604", "機能性ディスペプシア"),
    ("5641015", "過敏性腸症候群"),
    ("8840042", "便秘症"),
    ("5738002", "肝機能障害"),
    ("5839017", "腎障害"),
    ("8844106", "慢性腎臓病"),
    ("8840829", "腰痛症"),
    ("7262008", "肩関節周囲炎"),
    ("7153018", "変形性膝関節症"),
    ("7233009", "頚肩腕症候群"),
    ("7243008", "坐骨神経痛"),
    ("8842106", "関節リウマチ"),
    ("7330006", "骨粗鬆症"),
    ("9249021", "打撲傷"),
    ("8489018", "捻挫"),
    ("8834958", "神経痛"),
    ("8840255", "末梢神経障害"),
    ("0531012", "帯状疱疹後神経痛"),
    ("8839494", "ビタミンＢ１２欠乏症"),
    ("4659007", "急性上気道炎"),
    ("4660009", "急性気管支炎"),
    ("8832280", "急性咽頭炎"),
    ("4619004", "急性副鼻腔炎"),
    ("4871001", "インフルエンザ"),
    ("4609008", "感冒"),
    ("4939008", "気管支喘息"),
    ("8830247", "アスピリン喘息"),
    ("4779004", "アレルギー性鼻炎"),
    ("4770002", "花粉症"),
    ("6923002", "湿疹"),
    ("8839248", "皮脂欠乏症"),
    ("3000010", "不安神経症"),
    ("2961003", "うつ病"),
    ("8839792", "不眠症"),
    ("3469004", "片頭痛"),
    ("3078015", "緊張型頭痛"),
    ("7840024", "頭痛"),
    ("3659003", "緑内障"),
    ("3580006", "重症筋無力症"),
    ("8836591", "前立腺肥大症"),
]
# deliberately absent: 2503005 糖尿病性腎症 (used by a claim, shown as its code)

MODIFIERS = [
    ("4012", "急性"),
    ("4043", "慢性"),
    ("4025", "再発性"),
    ("4038", "難治性"),
    ("5113", "多発性"),
    ("7008", "軽症"),
    ("3088", "術後"),
    ("8002", "の疑い"),
    ("2049", "左"),
    ("2056", "右"),
    ("2058", "両側"),
    ("2060", "左右"),
    ("1103", "腰部"),
    ("1042", "膝"),
    ("1640", "膝関節"),
    ("1024", "肩"),
    ("1615", "肩関節"),
    ("1021", "頚部"),
    ("1015", "胸部"),
    ("1098", "腹部"),
    ("1088", "背部"),
    ("1053", "上肢"),
    ("1005", "下肢"),
    ("1013", "顔面"),
    ("1083", "頭部"),
    ("1045", "手"),
    ("7182", "手指"),
    ("1655", "足関節"),
    ("1076", "大腿"),
    ("1006", "下腿"),
]
# deliberately absent: 5124 陳旧性 and 1081 殿部 (used by claims, marked yellow)


def diag_line(name, code):
    nb = name.encode(ENC)
    assert len(nb) <= 32, name
    pad = 33 - len(nb)
    line = name + " " * pad + code.ljust(7)
    assert blen(line) == 40
    return line


def diag_lines():
    out = ["% 病名・修飾語マスタ（青葉内科クリニック　デモ用）",
           "% 病名（７桁）を先に、修飾語（４桁）を後に並べる"]
    for code, name in DISEASES:
        out.append(diag_line(name, code))
    for code, name in MODIFIERS:
        out.append(diag_line(name, code))
    return out


# ---------------------------------------------------------------------------
# Comment master comment.yak: text,code.  Blanks in the text are the places
# where the values of the claim's comment data go.  A row may add the national
# pattern and the embedding places (position,width pairs) after the code.
# ---------------------------------------------------------------------------

COMMENTS = [
    ("", "810000001"),                                    # free text
    ("別途コメントあり", "820000001"),
    ("自費から", "820000002"),
    ("１０　頻回の血糖検査", "820000256"),
    ("電話等再診（　　回）", "840000001"),
    ("退院時　　　日分投薬", "840000006"),
    ("外泊　　　日", "840000015"),
    ("外泊　　　日～　　日", "840000016"),
    ("時間外　　　月　　日　　時　　分", "840000028"),
    ("休日　　　月　　日", "840000030"),
    ("深夜　　　月　　日　　時　　分", "840000031"),
    ("血糖自己測定の回数（　　　回）", "840000032"),
    ("往診　　　日", "840000039"),
    ("薬剤支給　　　日分", "840000040"),
    ("手術　　　日", "840000042"),
    ("植皮の範囲（　　％）", "840000043"),
    ("治験期間外実施日　　　日", "840000081"),
    ("前回実施　　　月　　日", "840000087"),
    ("実施日数　　　日", "840000096"),
    ("腫瘍マーカー検査名；", "830000015"),
    ("初診料算定科；", "830000020"),
    ("再診料算定科；", "830000021"),
    ("初回算定時のＢＭＩ値（摂食障害入院医療管理加算）", "842100013"),
    ("未確　検査値（前立腺特異抗原（ＰＳＡ））", "842100049"),
    ("初回算定年月日（ニコチン依存症管理料） 年 月 日", "850100064"),
    ("退　院　令和　　年　　月　　日", "840000513"),
    ("除菌終了年月日", "850100465"),
]
# National pattern and embedding places carried by a row after its code.
COMMENT_PLACES = {"840000513": (40, [(7, 2), (10, 2), (13, 2)])}
# deliberately absent: 830000024 (used by a claim, marked yellow)


def comment_lines():
    out = ["%コメントマスタ（青葉内科クリニック　デモ用）　書式：文字、コード"]
    for text, code in COMMENTS:
        extra = ""
        if code in COMMENT_PLACES:
            pattern, places = COMMENT_PLACES[code]
            extra = f",{pattern}" + "".join(f",{p},{w}" for p, w in places)
        out.append(f"{text},{code}{extra}")
    return out


# ---------------------------------------------------------------------------
# Drug-disease masters.
# drdi.csv:   code,name,ind1..ind10,contra1..contra3
# drdisy.csv: name,ind1..ind10,contra1..contra3   (names as in prescriptions)
# ---------------------------------------------------------------------------

HT = ["8833421", "8840107", "4139007"]
LIPID = ["2720004", "2720001", "8844446", "2724007"]
PAIN = ["8840829", "7262008", "7153018", "7233009", "8842106", "4659007", "9249021", "8489018"]
NSAID_CONTRA = ["5319009", "5329002", "8830247"]
GASTRO = ["5319009", "5350004", "5351003", "8830417"]
H2 = ["5319009", "5329002", "5301002", "5350004", "5351003", "8834632"]
ALLERGY = ["4779004", "4770002", "6923002"]
ANXIO = ["3000010", "2961003", "8839792", "7233009", "8840829", "3078015"]
ANXIO_CONTRA = ["3659003", "3580006"]

# (code, name, indications (<=10), contraindications (<=3))
DRDI = [
    ("620007870", "アムロジピン錠５ｍｇ「サワイ」", HT, []),
    ("612170710", "ノルバスク錠５ｍｇ", HT, []),
    ("620098801", "ロキソニン錠６０ｍｇ", PAIN, NSAID_CONTRA),
    ("620099301", "ロキソプロフェンＮａ錠６０ｍｇ「サワイ」", PAIN, NSAID_CONTRA),
    ("620004857", "セレコックス錠１００ｍｇ", PAIN[:5], NSAID_CONTRA),
    ("620452801", "ムコスタ錠１００ｍｇ", GASTRO, []),
    ("620009465", "レバミピド錠１００ｍｇ「サワイ」", GASTRO, []),
    ("612320350", "ガスター錠２０ｍｇ", H2, []),
    ("621974701", "メトグルコ錠２５０ｍｇ", ["2500015"], ["5738002", "5839017", "4289015"]),
    ("621951001", "ジャヌビア錠５０ｍｇ", ["2500015"], ["2500014"]),
    ("622098501", "アトルバスタチン錠１０ｍｇ「サワイ」", LIPID, ["5738002"]),
    ("612320549", "タケプロンカプセル１５　１５ｍｇ", ["5319009", "5329002", "5301002", "8839972"], []),
    # 0531012 starts with 0: its value 531012 is below the 7-digit range
    ("621983801", "リリカカプセル７５ｍｇ", ["8840255", "0531012", "8834958", "7243008"], []),
    ("611170513", "デパス錠０．５ｍｇ", ANXIO, ANXIO_CONTRA),
    ("610412026", "エチゾラム錠０．５ｍｇ「ＥＭＥＣ」", ANXIO, ANXIO_CONTRA),
    ("610443040", "アレグラ錠６０ｍｇ", ALLERGY, []),
    ("622184401", "フェキソフェナジン塩酸塩錠６０ｍｇ「ＺＥ」", ALLERGY, []),
    ("620008918", "ブスコパン注２０ｍｇ　２％１ｍＬ", ["5350004", "5351003", "5319009", "5329002", "5641015"],
     ["3659003", "8836591", "4289015"]),
    ("620009048", "ヒルドイドソフト軟膏０．３％", ["8839248", "9249021", "8489018"], []),
    ("620007812", "ロキソニンテープ５０ｍｇ　７ｃｍ×１０ｃｍ", ["8840829", "7262008", "7153018", "7233009",
                                                      "9249021", "8489018"], ["8830247"]),
    ("620007787", "ボルタレンゲル１％", ["7153018", "8840829", "7262008", "9249021"], ["8830247"]),
    ("620004717", "ノイロトロピン注射液３．６単位　３ｍＬ", ["8840829", "7233009", "7153018", "0531012"], []),
    ("613130595", "メチコバール錠 ０．５ｍｇ", ["8840255", "8839494"], []),
    ("613330003", "ワーファリン錠１ｍｇ", ["4273006", "8838708"], []),
    ("610443053", "バイアスピリン錠１００ｍｇ", ["4139007", "8838708"], ["5319009", "8830247"]),
]

DRDISY = [
    ("アムロジピン錠５ｍｇ", HT, []),
    ("ノルバスク錠５ｍｇ", HT, []),
    ("アトルバスタチン錠１０ｍｇ", LIPID, ["5738002"]),
    ("リピトール錠１０ｍｇ", LIPID, ["5738002"]),
    ("レバミピド錠１００ｍｇ", GASTRO, []),
    ("ムコスタ錠１００ｍｇ", GASTRO, []),
    ("ロキソプロフェンＮａ錠６０ｍｇ", PAIN, NSAID_CONTRA),
    ("ロキソニンテープ", ["8840829", "7262008", "7153018", "7233009", "9249021", "8489018"], ["8830247"]),
    ("カロナール", ["4659007", "7840024", "8840829", "7153018"], ["5738002"]),
    ("ムコダイン", ["4660009", "8832280", "4619004", "4659007"], []),
    ("クラリスロマイシン錠２００ｍｇ", ["4660009", "8832280", "4619004", "8839972"], []),
    ("フェキソフェナジン塩酸塩", ALLERGY, []),
    ("ファモチジン錠２０ｍｇ", H2, []),
    ("エチゾラム錠０．５ｍｇ", ANXIO, ANXIO_CONTRA),
    ("メトホルミン塩酸塩錠２５０ｍｇ", ["2500015"], ["5738002", "5839017", "4289015"]),
    ("ジャヌビア錠５０ｍｇ", ["2500015"], ["2500014"]),
    ("酸化マグネシウム", ["8840042", "5319009", "5329002", "5350004"], []),
    ("ヒルドイドソフト軟膏", ["8839248", "9249021", "8489018"], []),
    # a name holding an ASCII blank: quoted, or the comma-text split breaks it
    ("メチコバール錠 ０．５ｍｇ", ["8840255", "8839494"], []),
]


def csv_name(name):
    if " " in name or "　" in name or '"' in name or "," in name:
        return '"' + name.replace('"', '""') + '"'
    return name


def disease_columns(ind, contra):
    assert len(ind) <= 10 and len(contra) <= 3
    cols = list(ind) + [""] * (10 - len(ind)) + list(contra) + [""] * (3 - len(contra))
    # trailing empty columns are simply left off
    while cols and cols[-1] == "":
        cols.pop()
    return cols


def drdi_lines():
    out = []
    for code, name, ind, contra in DRDI:
        out.append(",".join([code, csv_name(name)] + disease_columns(ind, contra)))
    return out


def drdisy_lines():
    out = []
    for name, ind, contra in DRDISY:
        out.append(",".join([csv_name(name)] + disease_columns(ind, contra)))
    return out


# ---------------------------------------------------------------------------
# Claim records.
# ---------------------------------------------------------------------------

CLINIC = "青葉内科クリニック"
CLINIC_CODE = "1312345"
PREF = "13"
CLAIM_YM = "202611"


def ir_line(payer, claim_ym=CLAIM_YM):
    f = ["IR", payer, PREF, "1", CLINIC_CODE, "", CLINIC, claim_ym, "00", "0312345678"]
    assert len(f) == 10
    return ",".join(f)


class Detail:
    """One SI, IY or TO line (or a CO line) of a receipt."""

    def __init__(self, kind, fields, days=None, count=None, points=None):
        self.kind = kind
        self.fields = fields          # fields 1.. as strings
        self.days = days or {}
        self.count = count
        self.points = points

    def text(self):
        return ",".join(self.fields)


def day_fields(days):
    out = [""] * 31
    for d, n in days.items():
        assert 1 <= d <= 31
        out[d - 1] = str(n)
    return out


def _comment_pairs(comments):
    comments = list(comments)
    assert len(comments) <= 3
    out = []
    for code, text in comments:
        out += [code, text]
    out += [""] * (6 - len(out))
    return out


def SI(cat, code, points, days, qty="", comments=(), count=None, payer=None, mismatch=False):
    """mismatch: the count given differs from the day cells on purpose."""
    n = sum(days.values()) if count is None else count
    assert (n != sum(days.values())) == mismatch, (code, days, count)
    f = ["SI", cat, payer, code, qty, str(points), str(n)] + _comment_pairs(comments) + day_fields(days)
    assert len(f) == 44
    return Detail("SI", f, days, n, points)


def IY(cat, code, qty, points, days, comments=(), count=None, payer=None):
    n = sum(days.values()) if count is None else count
    f = ["IY", cat, payer, code, qty, str(points), str(n)] + _comment_pairs(comments) + day_fields(days)
    assert len(f) == 44
    return Detail("IY", f, days, n, points)


def TO(cat, code, qty, points, days, unit, price, pname, f10="", comments=(), payer=None):
    n = sum(days.values())
    f = (["TO", cat, payer, code, qty, str(points), str(n), unit, price, f10, pname]
         + _comment_pairs(comments) + day_fields(days))
    assert len(f) == 48
    return Detail("TO", f, days, n, points)


def CO(cat, code, text=None, payer=None):
    if text is None:
        f = ["CO", cat, payer, code, ""]       # line ends with the comma after the code
    else:
        f = ["CO", cat, payer, code, text]
    assert len(f) == 5
    return Detail("CO", f)


# Burden categories (field 3 of SI/IY/TO/CO) and the payers each bills: 0 the
# insurance (HO), n the n-th public expense (KO).
BURDEN = {"1": {0}, "5": {1}, "6": {2}, "B": {3}, "C": {4},
          "2": {0, 1}, "3": {0, 2}, "E": {0, 3}, "G": {0, 4}, "7": {1, 2}, "H": {1, 3}, "I": {1, 4},
          "J": {2, 3}, "K": {2, 4}, "L": {3, 4},
          "4": {0, 1, 2}, "M": {0, 1, 3}, "N": {0, 1, 4}, "O": {0, 2, 3}, "P": {0, 2, 4}, "Q": {0, 3, 4},
          "R": {1, 2, 3}, "S": {1, 2, 4}, "T": {1, 3, 4}, "U": {2, 3, 4},
          "V": {0, 1, 2, 3}, "W": {0, 1, 2, 4}, "X": {0, 1, 3, 4}, "Y": {0, 2, 3, 4}, "Z": {1, 2, 3, 4},
          "9": {0, 1, 2, 3, 4}}


def default_burden(has_ho, kos):
    """The category of a line billed to every payer of the receipt."""
    payers = ({0} if has_ho else set()) | set(range(1, kos + 1))
    return next(code for code, ps in BURDEN.items() if ps == payers)


def SYL(code, start, outcome="1", mods="", text="", main="", comment=""):
    f = ["SY", code, start, outcome, mods, text, main, comment]
    assert len(f) == 8
    return ",".join(f)


class Receipt:
    def __init__(self, no, rtype, ym, name, kana, sex, birth, chart, ratio="", notes="", feature=""):
        self.no = no
        self.rtype = rtype
        self.ym = ym
        self.name = name
        self.kana = kana
        self.sex = sex
        self.birth = birth
        self.chart = chart
        self.ratio = ratio
        self.notes = notes
        self.feature = feature        # what the receipt is there for (demo/README.md says more)
        self.ho = None
        self.kos = []
        self.sy = []
        self.details = []
        self.prescription_days = []   # days of the prescription fee line (see rx_files for their prescriptions)
        self.claimed_extra = {}       # payer -> points the HO/KO line claims beyond its lines (a mistake)
        self.days_extra = 0           # days the HO line claims beyond the days its lines mark (a mistake)
        self.repeat_ho = False        # the HO line written twice (a mistake: a payer-line finding)

    def set_ho(self, insurer, symbol, number, share=0.3):
        self.ho = (insurer, symbol, number, share)

    def add_ko(self, payer, recipient, copay):
        self.kos.append((payer, recipient, copay))

    def resolve_payers(self):
        """Lines written without a burden category bill every payer of the receipt."""
        code = default_burden(self.ho is not None, len(self.kos))
        for d in self.details:
            if d.fields[2] is None:
                d.fields[2] = code

    def payer_points(self):
        """The points each payer is billed: [insurance, 1st KO, 2nd KO, 3rd KO, 4th KO]."""
        self.resolve_payers()
        sums = [0, 0, 0, 0, 0]
        for d in self.details:
            if d.kind in ("SI", "IY", "TO"):
                for p in BURDEN[d.fields[2]]:
                    sums[p] += d.points * d.count
        return sums

    def totals(self):
        self.resolve_payers()
        days = set()
        pts = 0
        for d in self.details:
            if d.kind in ("SI", "IY", "TO"):
                pts += d.points * d.count
                if d.kind == "SI":
                    days.update(k for k, v in d.days.items() if v)
        return len(days), pts

    def lines(self):
        fee = [d for d in self.details if d.kind == "SI" and d.fields[3] == "120002910"]
        assert sorted(k for d in fee for k in d.days) == sorted(self.prescription_days), self.chart
        f = ["RE", str(self.no), self.rtype, self.ym, self.name, self.sex, self.birth, self.ratio,
             "", "", "", self.notes, "", self.chart] + [""] * 22 + [self.kana, ""]
        assert len(f) == 38
        out = [",".join(f)]
        ndays, _ = self.totals()
        billed = self.payer_points()
        claimed = [billed[p] + self.claimed_extra.get(p, 0) for p in range(len(billed))]
        if self.ho:
            ins, sym, num, share = self.ho
            pts = billed[0]
            copay = int(pts * 10 * share + 5) // 10 * 10
            h = ["HO", ins, sym, num, str(ndays + self.days_extra), str(claimed[0]), "", "", "", "", "", str(copay), "", "", ""]
            assert len(h) == 15
            out.append(",".join(h))
            if self.repeat_ho:
                out.append(",".join(h))
        for n, (payer, recipient, copay) in enumerate(self.kos, start=1):
            k = ["KO", payer, recipient, "", str(ndays), str(claimed[n]), str(copay), "", "", "", "", ""]
            assert len(k) == 12
            out.append(",".join(k))
        out += self.sy
        out += [d.text() for d in self.details]
        return out


def claim_file(payer, receipts, claim_ym=CLAIM_YM):
    # GO, as its layout counts: a receipt once for its HO and once for each
    # KO; the points of its HO line, or of its first KO line without an HO.
    lines = [ir_line(payer, claim_ym)]
    count = 0
    total = 0
    for r in receipts:
        written = r.lines()
        lines += written
        payers = [l.split(",") for l in written if l.startswith(("HO,", "KO,"))]
        count += len(payers)
        main = next((p for p in payers if p[0] == "HO"), payers[0] if payers else None)
        if main:
            total += int(main[5])
    lines.append(f"GO,{count},{total},99")
    return lines


# Common procedure shorthands
def revisit(days, extra_mgmt=True):
    out = [SI("12", "112007410", 75, {d: 1 for d in days})]
    if extra_mgmt:
        out.append(SI("12", "112011010", 52, {d: 1 for d in days}))
    out.append(SI("12", "112015770", 1, {d: 1 for d in days}))
    out.append(SI("12", "180725810", 2, {d: 1 for d in days}))
    return out


def in_house_rx(days, first_day):
    """Prescription and dispensing fees of drugs handed out at the clinic."""
    return [
        SI("21", "120000710", 11, {d: 1 for d in days}),
        SI("25", "120001210", 42, {d: 1 for d in days}),
        SI("27", "120001810", 14, {first_day: 1}),
    ]


def outside_rx(days, fee_add=None):
    """Prescription fee (院外処方) with its additions; the fee goes first."""
    out = [SI("80", "120002910", 60, {d: 1 for d in days}),
           SI("80", "120003570", 8, {d: 1 for d in days})]
    if fee_add:
        out.append(SI("80", "120005710", 56, {fee_add: 1}))
    return out


def labs(day, codes_points):
    return [SI("60", code, pts, {day: 1}) for code, pts in codes_points]


# ---------------------------------------------------------------------------
# The receipts
# ---------------------------------------------------------------------------

TM = "202610"   # treatment month of most receipts


def build_shaho():
    rs = []

    # 1: regular out-of-clinic prescription, one prescription fee day
    r = Receipt(1, "1112", TM, "青木　健一", "アオキ　ケンイチ", "1", "19620512", "1001",
                feature="basic receipt; prescription fee once (day 6, Syoho1006.txt); patient month files")
    r.set_ho("06131239", "１２３", "４５６", 0.3)
    r.sy = [SYL("8833421", "20150401", "1", main="01"),
            SYL("8844446", "20180910", "1"),
            SYL("2503005", "20260927", "1")]   # not in diag.ref: a yellow disease row on the first screen
    r.details = (revisit([6, 27])
                 + [SI("13", "113001810", 225, {6: 1, 27: 1})]
                 + labs(27, [("160008010", 21), ("160022510", 17), ("160022610", 17), ("160020410", 11),
                             ("160167250", 18), ("160023410", 17), ("160020910", 11), ("160019210", 11),
                             ("160095710", 40), ("160061810", 125), ("160061910", 144)])
                 + outside_rx([6], fee_add=6))
    r.prescription_days = [6]
    rs.append(r)

    # 2: drugs handed out at the clinic: indicated / not indicated / contraindicated / uncoded
    r = Receipt(2, "1116", TM, "石川　由美子", "イシカワ　ユミコ", "2", "19750830", "1002",
                feature="IY marks: contraindicated (ロキソニン: 胃潰瘍 is the first disease it names), "
                        "not indicated (アレグラ), indicated (ムコスタ, テープ), no drdi row (酸化Mg), "
                        "uncoded IY 622080801 (yellow); decimal quantity; outcome 2")
    r.set_ho("06131239", "１２３", "４５６", 0.3)
    r.sy = [SYL("5319009", "20260901", "1"),
            SYL("8840829", "20261001", "1", main="01"),
            SYL("8839248", "20250115", "2")]
    r.details = (revisit([1, 15, 29])
                 + [IY("21", "620098801", "3", 3, {1: 14, 15: 14}),
                    IY("21", "620452801", "3", 3, {1: 14, 15: 14}),
                    IY("21", "610443040", "2", 6, {1: 14, 15: 14}),
                    IY("21", "612340024", "1.5", 1, {1: 14}),
                    IY("21", "622080801", "1", 10, {15: 14}),
                    IY("23", "620009048", "25", 46, {15: 1}),
                    IY("23", "620007812", "14", 24, {1: 1})]
                 + in_house_rx([1, 15], 1)
                 + [SI("13", "120002370", 4, {1: 1, 15: 1})])
    rs.append(r)

    # 3: first visit and a revisit, prescription fee on two days -> two tabs
    r = Receipt(3, "1112", TM, "上野　翔太", "ウエノ　ショウタ", "1", "19880217", "1003",
                feature="初診; modifier の疑い; outcomes 2 and 4; prescription fee on days 2 and 9 "
                        "(two tabs: Syoho1002.txt, Syoho1009.txt)")
    r.set_ho("01130012", "４４０７", "１８", 0.3)
    r.sy = [SYL("4659007", "20261002", "2", main="01"),
            SYL("4871001", "20261002", "4", mods="8002"),
            SYL("4660009", "20261009", "1")]
    r.details = ([SI("11", "111000110", 291, {2: 1})]
                 + [SI("12", "112007410", 75, {9: 1}), SI("12", "112011010", 52, {9: 1}),
                    SI("12", "112015770", 1, {2: 1, 9: 1})]
                 + labs(2, [("160208510", 25), ("160169450", 132), ("160177770", 10), ("160062110", 144)])
                 + [CO("60", "810000001", "迅速検査陰性、臨床的にインフルエンザ否定")]
                 + outside_rx([2, 9]))
    r.prescription_days = [2, 9]
    rs.append(r)

    # 4: public expense only (生活保護), no HO; uncoded disease; codes missing from diag.ref
    r = Receipt(4, "1212", TM, "近藤　勝", "コンドウ　マサル", "1", "19580909", "1004",
                feature="no HO (public expense only); (非コード) disease 0000999; disease code 2503005 "
                        "not in diag.ref (yellow); modifier 5124 not in diag.ref (yellow); recipient "
                        "number 1234567 with a wrong check digit (payer-number)")
    r.add_ko("12131017", "1234567", 0)
    r.sy = [SYL("2500015", "20200604", "1", main="01"),
            SYL("2503005", "20230111", "1"),
            SYL("0000999", "20261007", "1", text="左足趾白癬の疑い"),
            SYL("8840255", "20240301", "1", mods="5124")]
    r.details = (revisit([7, 21])
                 + [SI("13", "113001810", 225, {7: 1, 21: 1})]
                 + [IY("21", "621974701", "2", 2, {7: 14, 21: 14}),
                    IY("21", "621951001", "1", 11, {7: 14, 21: 14}),
                    IY("21", "613130595", "3", 3, {7: 14, 21: 14})]
                 + in_house_rx([7, 21], 7)
                 + [SI("25", "120005610", 56, {7: 1})]
                 + labs(7, [("160010010", 49), ("160019410", 11), ("160095710", 40), ("160061910", 144)])
                 + labs(21, [("160000310", 26), ("160061710", 34)]))
    rs.append(r)

    # 5: health insurance plus two public expenses; SI with a comment pair
    r = Receipt(5, "1132", TM, "坂本　奈々", "サカモト　ナナ", "2", "19900621", "1005",
                feature="two KO lines (54 and 80); SI with comment code in field 8 "
                        "(840000087 前回実施) becoming a comment row; a discharge-date comment "
                        "(840000513, national pattern 40) and a date comment (850100465, pattern 50); "
                        "the HO claims a day more than its lines mark (visit-days)")
    r.set_ho("06131239", "１２３", "７８９", 0.3)
    r.days_extra = 1
    r.add_ko("54136015", "0123455", 2500)
    r.add_ko("80136013", "9876541", 0)
    r.sy = [SYL("8842106", "20190405", "1", main="01"),
            SYL("7330006", "20220720", "1"),
            SYL("5350004", "20261022", "1")]
    r.details = (revisit([8, 22])
                 + [IY("21", "620004857", "2", 5, {8: 14, 22: 14}),
                    IY("21", "620004387", "1", 1, {8: 14, 22: 14}),
                    IY("21", "620452801", "3", 3, {22: 7})]
                 + in_house_rx([8, 22], 8)
                 + [SI("60", "160054710", 16, {8: 1}, comments=[("840000087", fw("0924"))]),
                    SI("60", "160008010", 21, {8: 1}),
                    SI("60", "160095710", 40, {8: 1}),
                    SI("60", "160061810", 125, {8: 1}),
                    SI("60", "160062110", 144, {8: 1}),
                    CO("80", "840000513", fw("080926")),
                    CO("80", "850100465", fw("5080915"))])
    rs.append(r)

    # 6: the big one: >28 detail rows, TO lines, many comment compositions
    r = Receipt(6, "1112", TM, "中村　雅人", "ナカムラ　マサト", "1", "19600118", "1006", notes="29",
                feature="more than 28 detail rows; modifiers of 4, 8 bytes; TO with units 006/041/037/075; "
                        "comment compositions l=0..3, 6-byte value, body-site comments (found, missing, 注記); "
                        "uncoded SI 160072210; long lines; note code 29 (区エ)")
    r.set_ho("06131239", "１２３", "１０１", 0.3)
    r.sy = [SYL("8833421", "20120301", "1", main="01"),
            SYL("2500015", "20160512", "1"),
            SYL("8844446", "20160512", "1"),
            SYL("7153018", "20220310", "1", mods="2058"),
            SYL("8834958", "20260901", "1", mods="20491005"),
            SYL("9249021", "20261001", "2", mods="20561042"),
            SYL("4939008", "20261012", "1"),
            SYL("5350004", "20261021", "1"),
            SYL("8839792", "20250601", "4")]
    visits = [1, 2, 5, 7, 8, 9, 12, 13, 14, 15, 16, 19, 21, 22, 23, 26, 27, 28, 29, 30]
    shippu = [d for d in visits if d not in (7, 12, 21)]
    inject = [2, 5, 8, 13, 16, 19, 23, 26]
    r.details = (
        [SI("12", "112007410", 75, {d: 1 for d in visits}),
         SI("12", "112001210", 190, {12: 1}),
         CO("12", "840000030", fw("1012")),
         SI("12", "112011010", 52, {7: 1, 21: 1}),
         SI("12", "112015770", 1, {d: 1 for d in visits}),
         SI("13", "113001810", 225, {7: 1, 21: 1}),
         IY("21", "620007870", "1", 1, {1: 30}),
         IY("21", "622098501", "1", 1, {1: 30}),
         IY("21", "621974701", "2", 2, {1: 30}),
         IY("21", "621983801", "2", 8, {1: 14, 15: 14}),
         IY("21", "611170513", "1", 1, {1: 14, 15: 14}),
         IY("21", "622184401", "2", 3, {15: 14}),
         IY("22", "620099301", "1", 1, {9: 10}),
         IY("23", "620007787", "25", 12, {2: 1}),
         IY("23", "620007812", "28", 48, {5: 1})]
        + in_house_rx([1, 9, 15], 1)
        + [SI("31", "130000510", 25, {d: 1 for d in inject}),
           IY("31", "620004717", "1", 18, {d: 1 for d in inject}),
           SI("32", "130003510", 37, {21: 1}),
           IY("32", "620008918", "1", 6, {21: 1}),
           IY("32", "620766006", "1", 6, {21: 1}),
           SI("40", "140002210", 35, {d: 1 for d in shippu},
              comments=[("840000096", fw(str(len(shippu)))), ("810000001", "両膝関節部及び腰部（疼痛部位）に湿布処置を実施")]),
           SI("40", "140000610", 52, {1: 1, 2: 1, 5: 1, 7: 1}),
           TO("40", "710010136", "25", 15, {1: 1, 5: 1}, "041", "6",
              "デュオアクティブＥＴ　１０ｃｍ×１０ｃｍ（真皮に至る創傷用）右膝打撲部",
              comments=[("810000001", "創傷被覆材は打撲部の擦過創に使用")]),
           SI("40", "140005610", 65, {12: 1}),
           TO("40", "739210000", "300", 12, {12: 1}, "037", "0.32", "液体酸素（ＬＧＣ）"),
           CO("40", "840000028", fw("10121930"))]
        + labs(7, [("160008010", 21), ("160010010", 49), ("160022510", 17), ("160022610", 17),
                   ("160020410", 11), ("160167250", 18), ("160023410", 17), ("160020910", 11),
                   ("160019210", 11), ("160019310", 11)])
        + [SI("60", "160019410", 11, {7: 1, 21: 1}),
           SI("60", "160054710", 16, {21: 1}),
           SI("60", "160095710", 40, {7: 1, 21: 1}),
           SI("60", "160061810", 125, {7: 1}),
           SI("60", "160061910", 144, {7: 1}),
           SI("60", "160170170", 40, {7: 1}),
           SI("60", "160072210", 530, {21: 1}),
           CO("60", "840000032", fw("120")),
           SI("70", "170027910", 68, {2: 1}),
           SI("70", "170000410", 85, {2: 1}),
           SI("70", "170000210", 57, {2: 1}),
           TO("70", "700010000", "2", 24, {2: 1}, "006", "120", "", f10=""),
           CO("70", "890000001", fw("20561042")),
           CO("70", "890000001", fw("20581640")),
           CO("70", "890000001", fw("20491081")),
           CO("70", "890000001", "注記：健側比較のため両側撮影"),
           CO("80", "840000039", fw("020509")),
           CO("80", "850100064", fw("080701")),
           CO("80", "842100049", fw("4.5")),
           TO("80", "737810000", "1", 2, {9: 1}, "075", "17", "", f10=""),
           CO("80", "820000001"),
           CO("80", "810000001",
              "１０月１２日（祝）喘鳴・呼吸苦で休日受診、酸素吸入後に症状改善。"
              "夜間の再燃時は救急受診するよう説明し、吸入手技を再確認した。")]
    )
    rs.append(r)

    # 7: prescription fee on three days, the third day's file lacks the patient
    r = Receipt(7, "1116", TM, "野口　香織", "ノグチ　カオリ", "2", "19830412", "1007",
                feature="prescription fee on days 5, 14, 26 (three paths); day 26 file lacks the patient; "
                        "prescription lines marked 3 (ロキソプロフェン vs アスピリン喘息), 0, 1, 2 on one tab; patient month files; "
                        "a suspected disease (modifier の疑い) open since March (suspected-disease)")
    r.set_ho("06131239", "１２３", "４５６", 0.3)
    r.sy = [SYL("4939008", "20150610", "1", main="01"),
            SYL("8830247", "20150610", "1"),
            SYL("4779004", "20200301", "1"),
            SYL("3469004", "20261005", "1"),
            SYL("4871001", "20260302", "1", mods="8002")]
    r.details = (revisit([5, 14, 26])
                 + [SI("13", "113001810", 225, {5: 1, 26: 1})]
                 + outside_rx([5, 14, 26], fee_add=5))
    r.prescription_days = [5, 14, 26]
    rs.append(r)

    # 8: long lines, a count that does not add up, an unknown comment code
    r = Receipt(8, "1112", TM, "原田　修", "ハラダ　オサム", "1", "19550725", "1008",
                feature="lines over 127 bytes (SY, SI with comments, CO); day counts not adding up "
                        "(外来管理加算 count 3, days 2); comment code 830000024 not in comment.yak; "
                        "prescription fee days 6 and 19 (Syoho1019.txt missing on purpose); a disease "
                        "starting after the treatment month (disease-date)")
    r.set_ho("01130012", "４４０７", "２２", 0.3)
    r.sy = [SYL("8840107", "20100401", "1", main="01"),
            SYL("2720004", "20100401", "1"),
            SYL("4660009", "20261105", "1"),
            SYL("0000999", "20261019", "1",
                text="右手関節背側の有痛性腫瘤（ガングリオンの疑い、整形外科へ紹介し超音波検査で精査予定、次回受診時に検査結果を確認する予定）")]
    r.details = ([SI("12", "112007410", 75, {6: 1, 19: 1}),
                  SI("12", "112011010", 52, {6: 1, 19: 1}, count=3, mismatch=True),
                  SI("12", "112015770", 1, {6: 1, 19: 1}),
                  SI("13", "113001810", 225, {6: 1, 19: 1},
                     comments=[("810000001", "高血圧症及び脂質異常症について療養計画に基づき生活指導を実施"),
                               ("830000021", "内科")]),
                  CO("13", "830000024", "整形外科")]
                 + outside_rx([6, 19], fee_add=6)
                 + [CO("80", "810000001",
                       "処方内容：前回と同一処方。家庭血圧手帳を持参、朝の家庭血圧は概ね１３０台で推移、"
                       "服薬アドヒアランス良好。次回は空腹時採血予定。")])
    r.prescription_days = [6, 19]
    rs.append(r)
    return rs


def build_kokuho():
    rs = []
    # 1: three public expenses
    r = Receipt(1, "1142", TM, "森田　勇気", "モリタ　ユウキ", "1", "19790903", "2001", ratio="70",
                feature="three KO lines (21, 54, 80); an indicated disease before a contraindicated one "
                        "decides (エチゾラム: 不安神経症 before 重症筋無力症 -> no mark)")
    r.set_ho("138016", "０１２", "３４５６７", 0.3)
    r.add_ko("21136015", "1112226", 500)
    r.add_ko("54136015", "2223337", 1000)
    r.add_ko("80136013", "3334448", 0)
    r.sy = [SYL("3000010", "20210415", "1", main="01"),
            SYL("3580006", "20190222", "1"),
            SYL("8839792", "20210415", "1")]
    r.details = (revisit([2, 16])
                 + [IY("21", "610412026", "2", 1, {2: 14, 16: 14}),
                    IY("21", "620004387", "2", 2, {2: 14, 16: 14})]
                 + in_house_rx([2, 16], 2))
    rs.append(r)

    # 2: child, public expense for children, one prescription fee day
    r = Receipt(2, "1144", TM, "藤井　さくら", "フジイ　サクラ", "2", "20210520", "2002", ratio="80",
                feature="child (six-year-old benefit 80); KO 88; prescription fee day 13 (Syoho1013.txt); "
                        "patient month files under folder 2")
    r.set_ho("138016", "０１２", "４５６７８", 0.2)
    r.add_ko("88132014", "4445557", 0)
    r.sy = [SYL("8832280", "20261013", "1", main="01"),
            SYL("4779004", "20250401", "1")]
    r.details = (revisit([13]) + outside_rx([13]))
    r.prescription_days = [13]
    rs.append(r)

    # 3: late claim of February 2026 (earlier months cross the year boundary)
    r = Receipt(3, "1112", "202602", "高橋　洋子", "タカハシ　ヨウコ", "2", "19680310", "2003", ratio="70",
                feature="treatment month 202602 (late claim): 先月 = c:\\2601\\2\\2003, "
                        "先々 from the reference (2512\\9\\9003)")
    r.set_ho("138016", "０１２", "５６７８９", 0.3)
    r.sy = [SYL("8833421", "20190801", "1", main="01"),
            SYL("8840042", "20220105", "1")]
    r.details = (revisit([2, 16])
                 + [IY("21", "620007870", "1", 1, {2: 14, 16: 14}),
                    IY("21", "612340024", "2", 1, {2: 14, 16: 14})]
                 + in_house_rx([2, 16], 2))
    rs.append(r)

    # 4: late claim of January 2026
    r = Receipt(4, "1112", "202601", "松田　浩二", "マツダ　コウジ", "1", "19720728", "2004", ratio="70",
                feature="treatment month 202601 (late claim): 先月 and 先々 both from the reference "
                        "(2512\\9\\9004)")
    r.set_ho("138016", "０１２", "６７８９０", 0.3)
    r.sy = [SYL("2724007", "20180301", "1", main="01"),
            SYL("7906015", "20200910", "1")]
    r.details = (revisit([9, 23])
                 + [IY("21", "610443014", "1", 3, {9: 28})]
                 + in_house_rx([9], 9))
    rs.append(r)
    return rs


def build_kouki():
    rs = []
    r = Receipt(1, "1318", TM, "大西　千代子", "オオニシ　チヨコ", "2", "19410305", "3001",
                feature="the first disease named by a drug's row decides: デパス/エチゾラム contraindicated "
                        "by 緑内障 (3rd disease) although 不眠症 (4th) is indicated; prescription fee day 8; "
                        "patient month files under folder 3")
    r.set_ho("39131016", "", "00123456", 0.1)
    r.sy = [SYL("8833421", "20100415", "1", main="01"),
            SYL("4289018", "20180720", "1"),
            SYL("3659003", "20150301", "1"),
            SYL("8839792", "20200110", "1"),
            SYL("8840042", "20210601", "1")]
    r.details = (revisit([8, 22])
                 + [SI("13", "113001810", 225, {8: 1, 22: 1})]
                 + outside_rx([8], fee_add=8)
                 + [IY("21", "611170513", "1", 1, {22: 7})]
                 + in_house_rx([22], 22))
    r.prescription_days = [8]
    rs.append(r)

    r = Receipt(2, "1310", TM, "松本　茂", "マツモト　シゲル", "1", "19380112", "3002",
                feature="outcome 3 (死亡); ワーファリン indicated by the 2nd disease; comment 820000001 "
                        "without text data; its HO line written twice (payer-line)")
    r.set_ho("39131016", "", "00234567", 0.3)
    r.repeat_ho = True
    r.sy = [SYL("4289015", "20190301", "3", main="01", comment="１０月２０日永眠"),
            SYL("4273006", "20190301", "1"),
            SYL("8838708", "20170910", "1")]
    r.details = (revisit([1, 15])
                 + [IY("21", "613330003", "2", 2, {1: 14, 15: 5}),
                    IY("21", "610443053", "1", 1, {1: 14, 15: 5})]
                 + in_house_rx([1, 15], 1)
                 + [CO("80", "820000001")])
    rs.append(r)

    r = Receipt(3, "1328", TM, "今井　フミ", "イマイ　フミ", "2", "19450916", "3003",
                feature="後期 with one KO (54); セレコックス indicated; one drug billed to the insurance "
                        "alone (burden category 1), so the KO claims fewer points than the HO")
    r.set_ho("39131016", "", "00345678", 0.1)
    r.add_ko("54136015", "5556667", 1000)
    r.sy = [SYL("8842106", "20150210", "1", main="01"),
            SYL("7330006", "20160301", "1")]
    r.details = (revisit([6, 20])
                 + [IY("21", "620004857", "2", 5, {6: 14, 20: 14}),
                    IY("21", "620004387", "1", 1, {6: 14, 20: 14}, payer="1")]
                 + in_house_rx([6, 20], 6))
    rs.append(r)
    return rs


def build_kokugo():
    rs = []
    # 1: Japanese-era dates (old format): RE field 4 GYYMM, birth GYYMMDD, SY dates GYYMMDD
    r = Receipt(1, "1318", "50810", "岡田　トメ", "オカダ　トメ", "2", "3220415", "4001",
                feature="Japanese-era dates: treatment month 50810 (令和8年10月), birth 3220415 "
                        "(昭和22年4月15日), SY start dates 5010401 / 5050910")
    r.set_ho("39131016", "", "00456789", 0.1)
    r.sy = [SYL("8840107", "5010401", "1", main="01"),
            SYL("7153018", "5050910", "1", mods="2049")]
    r.details = (revisit([9, 23], extra_mgmt=False)
                 + [IY("23", "620007812", "14", 24, {9: 1, 23: 1})]
                 + in_house_rx([9, 23], 9)
                 + [SI("40", "140002210", 35, {9: 1, 16: 1, 23: 1})])
    rs.append(r)

    r = Receipt(2, "1318", TM, "西村　清", "ニシムラ　キヨシ", "1", "19470620", "4002",
                feature="prescription fee day 20 (Syoho1020.txt); the HO claims 10 points more than "
                        "its lines add up to (points-total)")
    r.set_ho("39131016", "", "00567890", 0.1)
    r.claimed_extra = {0: 10}
    r.sy = [SYL("2500015", "20170515", "1", main="01"),
            SYL("8833421", "20170515", "1"),
            SYL("8844106", "20230905", "1")]
    r.details = (revisit([6, 20])
                 + [SI("13", "113001810", 225, {6: 1, 20: 1})]
                 + labs(6, [("160010010", 49), ("160019410", 11), ("160019210", 11),
                            ("160095710", 40), ("160061910", 144)])
                 + outside_rx([20], fee_add=20))
    r.prescription_days = [20]
    rs.append(r)

    # 3: the same patient (name and birth date), type and insurer again under a
    # second chart number: billed twice (duplicate-patient)
    r = Receipt(3, "1318", TM, "西村　清", "ニシムラ　キヨシ", "1", "19470620", "4003",
                feature="a second receipt of receipt 2's patient (same name and birth date, another "
                        "chart number) with the same type and insurer (duplicate-patient)")
    r.set_ho("39131016", "", "00567890", 0.1)
    r.sy = [SYL("2500015", "20170515", "1", main="01")]
    r.details = revisit([27])
    rs.append(r)
    return rs


# ---------------------------------------------------------------------------
# Receipts that show the payers' rules (the national masters, the electronic
# point table and the earlier months): appended after the receipts above, which
# keep their numbers. Each is a small receipt with one fault; `feature` names
# the kind that tells it (demo/README.md lists them).
# ---------------------------------------------------------------------------

def payers_rules_shaho(first):
    rs = []

    def new(feature, rtype, name, kana, sex, birth, chart, ratio=""):
        r = Receipt(first + len(rs), rtype, TM, name, kana, sex, birth, chart, ratio=ratio, feature=feature)
        rs.append(r)
        return r

    # an inpatient's code (麻薬等加算（調剤料）（入院）) on an outpatient receipt
    r = new("care-setting: 麻薬等加算（調剤料）（入院） on an outpatient receipt",
            "1112", "佐藤　美咲", "サトウ　ミサキ", "2", "19781103", "1009")
    r.set_ho("06131239", "１２３", "９０１", 0.3)
    r.sy = [SYL("8839792", "20250910", "1", main="01"), SYL("3000010", "20250910", "1")]
    r.details = (revisit([4, 18])
                 + [IY("21", "610412026", "1", 1, {4: 14, 18: 14})]
                 + in_house_rx([4, 18], 4)
                 + [SI("21", "120000410", 1, {4: 1, 18: 1})])

    # a drug the national drug master holds as abolished (its last day 2026/03/31)
    r = new("retired-code: タケプロンカプセル１５, abolished in the national drug master on 2026/03/31",
            "1112", "渡辺　直樹", "ワタナベ　ナオキ", "1", "19660221", "1010")
    r.set_ho("06131239", "１２３", "９０２", 0.3)
    r.sy = [SYL("5301002", "20240520", "1", main="01")]
    r.details = (revisit([7])
                 + [IY("21", "612320549", "1", 2, {7: 28})]
                 + in_house_rx([7], 7))

    # 再診料 three times on two visit days (twice on day 19)
    r = new("visit-count: 再診料 3 times, 2 visit days",
            "1112", "小林　誠", "コバヤシ　マコト", "1", "19710830", "1011")
    r.set_ho("01130012", "４４０７", "３１", 0.3)
    r.sy = [SYL("8840829", "20260905", "1", main="01")]
    r.details = [SI("12", "112007410", 75, {5: 1, 19: 2}),
                 SI("12", "112011010", 52, {5: 1, 19: 1}),
                 SI("12", "112015770", 1, {5: 1, 19: 1}),
                 SI("12", "180725810", 2, {5: 1, 19: 1}),
                 IY("23", "620007812", "14", 24, {5: 1})]

    # a clinic bills 外来診療料 (hospitals of 200 beds or more) instead of 再診料
    r = new("institution-kind: 外来診療料 (hospitals only) billed by the clinic",
            "1112", "加藤　和也", "カトウ　カズヤ", "1", "19590412", "1012")
    r.set_ho("06131239", "１２３", "９０３", 0.3)
    r.sy = [SYL("8833421", "20200301", "1", main="01")]
    r.details = ([SI("12", "112011310", 76, {6: 1, 20: 1}),
                  SI("12", "180725810", 2, {6: 1, 20: 1}),
                  IY("21", "620007870", "1", 1, {6: 28})]
                 + in_house_rx([6], 6))

    # 明細書発行体制等加算 belongs to 再診料: billed on the day of a 初診
    r = new("addition-base: 明細書発行体制等加算 (an add-on of 再診料) on a 初診 day",
            "1112", "吉田　彩", "ヨシダ　アヤ", "2", "19920707", "1013")
    r.set_ho("01130012", "４４０７", "３２", 0.3)
    r.sy = [SYL("4659007", "20261003", "1", main="01")]
    r.details = ([SI("11", "111000110", 291, {3: 1}),
                  SI("12", "112015770", 1, {3: 1}),
                  IY("21", "620099301", "3", 3, {3: 5})]
                 + in_house_rx([3], 3))

    # 尿・糞便等検査判断料 without any test of its group (a blood count was done)
    r = new("judgement-fee: 尿・糞便等検査判断料 without a urine test",
            "1112", "山本　大輔", "ヤマモト　ダイスケ", "1", "19630119", "1014")
    r.set_ho("06131239", "１２３", "９０４", 0.3)
    r.sy = [SYL("8840107", "20190601", "1", main="01")]
    r.details = (revisit([10])
                 + labs(10, [("160008010", 21), ("160095710", 40), ("160061710", 34)]))

    # 外来管理加算 on the day of a 湿布処置, which excludes it
    r = new("management-addition: 外来管理加算 and 消炎鎮痛等処置 on day 9",
            "1112", "中島　恵子", "ナカジマ　ケイコ", "2", "19570526", "1015")
    r.set_ho("06131239", "１２３", "９０５", 0.3)
    r.sy = [SYL("8840829", "20260801", "1", main="01")]
    r.details = (revisit([9, 23])
                 + [SI("40", "140002210", 35, {9: 1}),
                    IY("23", "620007812", "14", 24, {9: 1})])

    # 特定疾患療養管理料 for 高血圧症 alone (no 特定疾患 since the 2024 revision)
    r = new("disease-requirement: 特定疾患療養管理料 with 高血圧症 alone",
            "1112", "石井　隆", "イシイ　タカシ", "1", "19540315", "1016")
    r.set_ho("01130012", "４４０７", "３３", 0.3)
    r.sy = [SYL("8833421", "20180401", "1", main="01")]
    r.details = (revisit([8, 22])
                 + [SI("13", "113001810", 225, {8: 1, 22: 1}),
                    IY("21", "620007870", "1", 1, {8: 28})]
                 + in_house_rx([8], 8))

    # 麻薬等加算（処方料） with no 麻薬・向精神薬 on the receipt
    r = new("drug-requirement: 麻薬等加算（処方料） without a 麻薬・向精神薬",
            "1112", "前田　久美子", "マエダ　クミコ", "2", "19690918", "1017")
    r.set_ho("06131239", "１２３", "９０６", 0.3)
    r.sy = [SYL("8840829", "20261002", "1", main="01")]
    r.details = (revisit([2])
                 + [IY("21", "620099301", "3", 3, {2: 7})]
                 + in_house_rx([2], 2)
                 + [SI("25", "120001310", 1, {2: 1})])

    # 打撲傷 is recorded only with a body-site modifier (単独使用禁止区分 01)
    r = new("disease-master: 打撲傷 without the modifier it needs",
            "1112", "藤田　翼", "フジタ　ツバサ", "1", "19950203", "1018")
    r.set_ho("01130012", "４４０７", "３４", 0.3)
    r.sy = [SYL("9249021", "20261015", "1", main="01")]
    r.details = (revisit([15], extra_mgmt=False)
                 + [SI("40", "140002210", 35, {15: 1}),
                    IY("23", "620007787", "25", 12, {15: 1})])

    # 外来迅速検体検査加算 needs its quantity (the number of items)
    r = new("quantity: 外来迅速検体検査加算 without its quantity",
            "1112", "岡本　優子", "オカモト　ユウコ", "2", "19860112", "1019")
    r.set_ho("06131239", "１２３", "９０７", 0.3)
    r.sy = [SYL("4660009", "20261014", "1", main="01")]
    r.details = (revisit([14])
                 + labs(14, [("160008010", 21), ("160054710", 16), ("160095710", 40),
                             ("160061810", 125), ("160062110", 144), ("160177770", 10)]))

    # 処方料 and 処方箋料 on one day (背反, 1日につき)
    r = new("exclusive-pair: 処方料 and 処方箋料 on day 12",
            "1112", "村上　浩", "ムラカミ　ヒロシ", "1", "19610624", "1020")
    r.set_ho("01130012", "４４０７", "３５", 0.3)
    r.sy = [SYL("8840829", "20261012", "1", main="01")]
    r.details = (revisit([12])
                 + [IY("21", "620099301", "3", 3, {12: 5})]
                 + in_house_rx([12], 12)
                 + outside_rx([12]))
    r.prescription_days = [12]

    # 特定疾患療養管理料 three times in the month (at most twice, 算定回数テーブル)
    r = new("count-limit: 特定疾患療養管理料 3 times in the month (limit 2)",
            "1116", "清水　理恵", "シミズ　リエ", "2", "19800409", "1021")
    r.set_ho("06131239", "１２３", "９０８", 0.3)
    r.sy = [SYL("4939008", "20160510", "1", main="01")]
    r.details = (revisit([5, 12, 26])
                 + [SI("13", "113001810", 225, {5: 1, 12: 1, 26: 1})])

    # 検体検査管理加算（１） twice in the month (上限回数 1 of the procedure master)
    r = new("count-limit-warning: 検体検査管理加算（１） twice (上限回数 1, no period)",
            "1112", "森　健太郎", "モリ　ケンタロウ", "1", "19680730", "1022")
    r.set_ho("06131239", "１２３", "９０９", 0.3)
    r.sy = [SYL("5738002", "20260910", "1", main="01")]
    r.details = (revisit([7, 21])
                 + labs(7, [("160022510", 17), ("160022610", 17), ("160020410", 11), ("160061910", 144),
                            ("160170170", 40)])
                 + labs(21, [("160022510", 17), ("160022610", 17), ("160170170", 40)]))

    # 初診料 while September's receipt left 急性上気道炎 open (C:\kvz\claims\2610\jcsvs.uke)
    r = new("first-visit: 初診料 while the receipt of 2026/09 left 急性上気道炎 open",
            "1112", "池田　明美", "イケダ　アケミ", "2", "19880514", "1023")
    r.set_ho("01130012", "４４０７", "３６", 0.3)
    r.sy = [SYL("8832280", "20261006", "1", main="01")]
    r.details = [SI("11", "111000110", 291, {6: 1})]
    return rs


def payers_rules_kokuho(first):
    rs = []

    def new(feature, rtype, name, kana, sex, birth, chart, ratio=""):
        r = Receipt(first + len(rs), rtype, TM, name, kana, sex, birth, chart, ratio=ratio, feature=feature)
        rs.append(r)
        return r

    # 乳幼児育児栄養指導料 is for children under 3: she is 4
    r = new("age-limit: 乳幼児育児栄養指導料 (under 3) for a child of 4",
            "1114", "長谷川　陽菜", "ハセガワ　ヒナ", "2", "20220615", "2005", ratio="80")
    r.set_ho("138016", "０１２", "７８９０１", 0.2)
    r.sy = [SYL("4659007", "20261003", "1", main="01")]
    r.details = [SI("11", "111000110", 291, {3: 1}),
                 SI("13", "111000470", 130, {3: 1})]

    # 乳幼児加算（処方箋料） (under 3) for a boy of 7
    r = new("age-addition (and age-limit): 乳幼児加算（処方箋料） (under 3) for a boy of 7",
            "1116", "松井　蓮", "マツイ　レン", "1", "20190302", "2006", ratio="70")
    r.set_ho("138016", "０１２", "８９０１２", 0.3)
    r.sy = [SYL("4779004", "20240410", "1", main="01")]
    r.details = (revisit([16])
                 + outside_rx([16])
                 + [SI("80", "120002470", 3, {16: 1})])
    r.prescription_days = [16]

    # a blood count bundled into 小児科外来診療料 (包括, one day)
    r = new("bundled-item: 末梢血液一般検査 on the day of 小児科外来診療料",
            "1114", "井上　湊", "イノウエ　ミナト", "1", "20230111", "2007", ratio="80")
    r.set_ho("138016", "０１２", "９０１２３", 0.2)
    r.sy = [SYL("8832280", "20261020", "1", main="01")]
    r.details = [SI("12", "113003610", 410, {20: 1}),
                 SI("60", "160008010", 21, {20: 1})]
    return rs


def payers_rules_kouki(first):
    rs = []
    # 骨塩定量検査 is billed once in 4 months: also in 2026/08 (C:\kvz\claims\2609\jcsvkou.uke)
    r = Receipt(first, "1318", TM, "斎藤　キヨ", "サイトウ　キヨ", "2", "19440820", "3004",
                feature="count-limit across months: 骨塩定量検査 (once in 4 months) in 2026/10 and 2026/08")
    r.set_ho("39131016", "", "00456780", 0.1)
    r.sy = [SYL("7330006", "20210315", "1", main="01")]
    r.details = (revisit([15], extra_mgmt=False)
                 + [SI("60", "160091310", 360, {15: 1})])
    rs.append(r)
    return rs


# ---------------------------------------------------------------------------
# Claim files of earlier months: C:\kvz\claims\YYMM\ (the claim month), read
# with earlier-claims= of quillet.ini. The receipts of a few demo patients.
# ---------------------------------------------------------------------------

def earlier_claim_files():
    """{(claim month YYMM, file name): (payer, claim month YYYYMM, receipts)}"""
    files = {}

    # claim month 2026/09: treatment month 2026/08
    r = Receipt(1, "1318", "202608", "斎藤　キヨ", "サイトウ　キヨ", "2", "19440820", "3004")
    r.set_ho("39131016", "", "00456780", 0.1)
    r.sy = [SYL("7330006", "20210315", "1", main="01")]
    r.details = (revisit([18], extra_mgmt=False) + [SI("60", "160091310", 360, {18: 1})])
    r2 = Receipt(2, "1318", "202608", "大西　千代子", "オオニシ　チヨコ", "2", "19410305", "3001")
    r2.set_ho("39131016", "", "00123456", 0.1)
    r2.sy = [SYL("8833421", "20100415", "1", main="01"), SYL("4289018", "20180720", "1")]
    r2.details = revisit([6]) + [SI("13", "113001810", 225, {6: 1})]
    files[("2609", "jcsvkou.uke")] = ("2", "202609", [r, r2])

    # claim month 2026/10: treatment month 2026/09
    r = Receipt(1, "1112", "202609", "青木　健一", "アオキ　ケンイチ", "1", "19620512", "1001")
    r.set_ho("06131239", "１２３", "４５６", 0.3)
    r.sy = [SYL("8833421", "20150401", "1", main="01"), SYL("8844446", "20180910", "1")]
    r.details = revisit([8]) + [IY("21", "620007870", "1", 1, {8: 28})] + in_house_rx([8], 8)
    r2 = Receipt(2, "1112", "202609", "池田　明美", "イケダ　アケミ", "2", "19880514", "1023")
    r2.set_ho("01130012", "４４０７", "３６", 0.3)
    r2.sy = [SYL("4659007", "20260914", "1", main="01")]      # left open: no outcome given
    r2.details = ([SI("11", "111000110", 291, {14: 1}), IY("21", "620099301", "3", 3, {14: 5})]
                  + in_house_rx([14], 14))
    files[("2610", "jcsvs.uke")] = ("1", "202610", [r, r2])
    r = Receipt(1, "1318", "202609", "斎藤　キヨ", "サイトウ　キヨ", "2", "19440820", "3004")
    r.set_ho("39131016", "", "00456780", 0.1)
    r.sy = [SYL("7330006", "20210315", "1", main="01")]
    r.details = revisit([17])
    files[("2610", "jcsvkou.uke")] = ("2", "202610", [r])
    return files


# ---------------------------------------------------------------------------
# Prescription files SyohoMMDD.txt
# ---------------------------------------------------------------------------

def rx_block(name_key, chart, birth_text, insurer, doctor, day, body):
    """One prescription: the patient line, exactly 7 header lines, body, '&'."""
    family, given = name_key.split(" ")
    lines = ["－－－－－－－－－－－－－－－－－－－－－－－－－",
             f"患者氏名：{family} {given}　様　（カルテ番号 {chart}）",
             f"生年月日：{birth_text}",
             f"保険者番号：{insurer}",
             "公費負担者番号：",
             "公費受給者番号：",
             f"保険医療機関：{CLINIC}　東京都千代田区青葉町１－２－３",
             f"保険医氏名：{doctor}",
             f"交付年月日：令和８年１０月{day}日　（有効期間４日以内）"]
    lines += body
    lines.append("&")
    return lines


def usage(text, days=None):
    if days is None:
        return "　　" + text
    return "　　" + text + "　Ｘ" + fw(str(days)) + "日分"


DOCTOR = "青葉　一郎"


def rx_files():
    files = {}

    def head(day):
        return [f"＊＊＊ 院外処方箋控え　{CLINIC}　１０月{fw(str(day))}日分 ＊＊＊"]

    other_shibata = rx_block("柴田 恵", "1901", "昭和５８年１月２０日　女", "06131239", DOCTOR, "２", [
        "令和８年１０月２日処方",
        "【内服薬】",
        "１）【般】ファモチジン錠２０ｍｇ　２錠",
        usage("１日２回　朝夕食後", 7),
    ])
    files["1002"] = head(2) + other_shibata + rx_block(
        "上野 翔太", "1003", "昭和６３年２月１７日　男", "01130012", DOCTOR, "２", [
            "令和８年１０月２日処方",
            "【内服薬】",
            "１）カロナール錠２００　２００ｍｇ　３錠",
            usage("１日３回　毎食後", 5),
            "２）ムコダイン錠５００ｍｇ　３錠",
            usage("１日３回　毎食後", 5),
            "!インフルエンザ迅速検査陰性のため抗ウイルス薬なし",
        ])

    files["1005"] = head(5) + rx_block(
        "野口 香織", "1007", "昭和５８年４月１２日　女", "06131239", DOCTOR, "５", [
            "令和８年１０月５日処方",
            "【内服薬】",
            "１）【般】ロキソプロフェンＮａ錠６０ｍｇ　１錠",
            usage("頭痛時　１回１錠　（１日３回まで）", 10),
            "２）【般】フェキソフェナジン塩酸塩錠６０ｍｇ　２錠",
            usage("１日２回　朝夕食後", 28),
            "３）【般】モンテルカスト錠１０ｍｇ　１錠",
            usage("１日１回　就寝前", 28),
            "４）レバミピド錠１００ｍｇ「サワイ」　３錠",
            usage("１日３回　毎食後", 10),
        ]) + rx_block("坂口 亮", "1902", "平成２年９月９日　男", "01130012", DOCTOR, "５", [
            "令和８年１０月５日処方",
            "【内服薬】",
            "１）【般】レバミピド錠１００ｍｇ　３錠",
            usage("１日３回　毎食後", 7),
        ])

    files["1006"] = head(6) + rx_block(
        "青木 健一", "1001", "昭和３７年５月１２日　男", "06131239", DOCTOR, "６", [
            "令和８年１０月６日処方",
            "【内服薬】",
            "１）【般】アムロジピン錠５ｍｇ　１錠",
            usage("１日１回　朝食後", 28),
            "２）【般】アトルバスタチン錠１０ｍｇ　１錠",
            usage("１日１回　夕食後", 28),
            "３）レバミピド錠１００ｍｇ「サワイ」　３錠",
            usage("１日３回　毎食後", 14),
            "４）ツムラ芍薬甘草湯エキス顆粒（医療用）　２．５ｇ",
            usage("こむら返り時　１回分", 10),
            "!残薬調整済み（院内メモ）",
            "【外用薬】",
            "５）ロキソニンテープ５０ｍｇ　７ｃｍ×１０ｃｍ　２８枚",
            usage("１日１回　腰部に貼付"),
        ]) + rx_block("原田 修", "1008", "昭和３０年７月２５日　男", "01130012", DOCTOR, "６", [
            "令和８年１０月６日処方",
            "【内服薬】",
            "１）ノルバスク錠５ｍｇ　１錠",
            usage("１日１回　朝食後", 28),
            "２）リピトール錠１０ｍｇ　１錠",
            usage("１日１回　夕食後", 28),
            "３）メチコバール錠 ０．５ｍｇ　３錠",
            usage("１日３回　毎食後", 28),
        ])

    files["1008"] = head(8) + rx_block(
        "大西 千代子", "3001", "昭和１６年３月５日　女", "39131016", DOCTOR, "８", [
            "令和８年１０月８日処方",
            "【内服薬】",
            "１）【般】アムロジピン錠５ｍｇ　１錠",
            usage("１日１回　朝食後", 14),
            "２）【般】エチゾラム錠０．５ｍｇ　１錠",
            usage("１日１回　就寝前", 14),
            "３）酸化マグネシウム錠３３０ｍｇ「モチダ」　３錠",
            usage("１日３回　毎食後", 14),
            "【外用薬】",
            "４）ヒルドイドソフト軟膏０．３％　５０ｇ",
            usage("１日２回　両下腿に塗布"),
        ])

    files["1009"] = head(9) + rx_block(
        "上野 翔太", "1003", "昭和６３年２月１７日　男", "01130012", DOCTOR, "９", [
            "令和８年１０月９日処方",
            "【内服薬】",
            "１）クラリスロマイシン錠２００ｍｇ「サワイ」　２錠",
            usage("１日２回　朝夕食後", 5),
            "２）ムコダイン錠５００ｍｇ　３錠",
            usage("１日３回　毎食後", 5),
            "【外用薬】",
            "３）アズノールうがい液４％　５ｍＬ",
            usage("１回５～７滴を水約１００ｍＬに溶かし　１日数回うがい"),
        ])

    files["1013"] = head(13) + rx_block(
        "藤井 さくら", "2002", "令和３年５月２０日　女", "138016", DOCTOR, "１３", [
            "令和８年１０月１３日処方",
            "【内服薬】",
            "１）カロナール細粒２０％　０．７５ｇ",
            usage("発熱時　１回分", 5),
            "２）ムコダインＤＳ５０％　０．６ｇ",
            usage("１日３回　毎食後", 5),
            "３）【般】フェキソフェナジン塩酸塩ＤＳ５％　０．６ｇ",
            usage("１日２回　朝夕食後", 7),
        ])

    files["1014"] = head(14) + rx_block(
        "野口 香織", "1007", "昭和５８年４月１２日　女", "06131239", DOCTOR, "１４", [
            "令和８年１０月１４日処方",
            "【内服薬】",
            "１）カロナール錠２００　２００ｍｇ　２錠",
            usage("頭痛時　１回２錠", 10),
            "２）【般】フェキソフェナジン塩酸塩錠６０ｍｇ　２錠",
            usage("１日２回　朝夕食後", 14),
            "【外用薬】",
            "３）アズノールうがい液４％　５ｍＬ",
            usage("１回５～７滴を水約１００ｍＬに溶かし　１日数回うがい"),
        ])

    files["1020"] = head(20) + rx_block(
        "西村 清", "4002", "昭和２２年６月２０日　男", "39131016", DOCTOR, "２０", [
            "令和８年１０月２０日処方",
            "【内服薬】",
            "１）【般】メトホルミン塩酸塩錠２５０ｍｇ　２錠",
            usage("１日２回　朝夕食後", 28),
            "２）ジャヌビア錠５０ｍｇ　１錠",
            usage("１日１回　朝食後", 28),
            "３）【般】アムロジピン錠５ｍｇ　１錠",
            usage("１日１回　朝食後", 28),
        ])

    # day 26: the receipt of 野口 香織 bills a fee on day 26, but she is not in this file
    files["1026"] = head(26) + rx_block(
        "柴田 恵", "1901", "昭和５８年１月２０日　女", "06131239", DOCTOR, "２６", [
            "令和８年１０月２６日処方",
            "【内服薬】",
            "１）【般】ファモチジン錠２０ｍｇ　２錠",
            usage("１日２回　朝夕食後", 14),
        ])
    # Syoho1019.txt is deliberately not written (fee day 19 of 原田 修).
    return files


# ---------------------------------------------------------------------------
# Patient month files c:\YYMM\<first char>\<chart>
# ---------------------------------------------------------------------------

def patient_files():
    files = {}

    def put(month, chart, lines, folder_char=None):
        fc = folder_char or chart[0]
        files[os.path.join(month, fc, chart)] = lines

    put("2610", "1001", ["青木　健一　2026年10月",
                         "10/06 再診　BP 138/84　P 72　自覚症状なし",
                         "      Do処方28日分（院外）　腰痛あり湿布追加",
                         "10/27 再診　採血（脂質・肝腎機能）　結果は次回説明"])
    put("2609", "1001", ["青木　健一　2026年09月",
                         "09/08 再診　BP 142/86　P 70",
                         "      アムロジピン継続　減塩指導"])
    put("2608", "1001", ["青木　健一　2026年08月",
                         "08/11 再診　BP 136/82",
                         "      夏季の脱水に注意するよう説明"])
    put("2610", "1006", ["中村　雅人　2026年10月",
                         "10/01 再診　右膝打撲（自転車転倒）　擦過創処置",
                         "10/02 Ｘ線　両膝２方向　骨折なし",
                         "10/12 休日受診　喘鳴　SpO2 92%　酸素吸入後 97%",
                         "10/21 腹部エコー　胆石なし　心窩部痛にブスコパン静注"])
    put("2609", "1006", ["中村　雅人　2026年09月",
                         "09/01 左下肢のしびれ　神経痛としてリリカ開始",
                         "09/15 HbA1c 7.2%　食事療法再指導"])
    put("2608", "1006", ["中村　雅人　2026年08月",
                         "08/04 再診　両膝痛　ノイロトロピン注週２回"])
    put("2610", "1007", ["野口　香織　2026年10月",
                         "10/05 片頭痛　NSAIDs禁（アスピリン喘息）に注意",
                         "10/14 頭痛時はカロナールへ変更",
                         "10/26 喘息コントロール良好"])
    put("2609", "1007", ["野口　香織　2026年09月",
                         "09/07 アレルギー性鼻炎　フェキソフェナジン継続"])
    put("2608", "1007", ["野口　香織　2026年08月",
                         "08/03 喘息定期受診　ピークフロー良好"])
    put("2610", "2002", ["藤井　さくら　2026年10月",
                         "10/13 咽頭発赤　発熱38.2℃　迅速検査なし"])
    put("2609", "2002", ["藤井　さくら　2026年09月",
                         "09/10 鼻汁　アレルギー性鼻炎"])
    put("2608", "2002", ["藤井　さくら　2026年08月",
                         "08/20 受診なし（電話相談のみ）"])
    put("2610", "3001", ["大西　千代子　2026年10月",
                         "10/08 再診　眼科で緑内障治療中　エチゾラムは避ける",
                         "10/22 不眠の訴え　デパス７日分（院内）"])
    put("2609", "3001", ["大西　千代子　2026年09月",
                         "09/10 再診　下腿浮腫軽度　心不全増悪なし"])
    put("2608", "3001", ["大西　千代子　2026年08月",
                         "08/06 再診　便秘　酸化マグネシウム継続"])
    # Late claims: the first line of the treatment month's file holds a
    # reference "(YYMM\<path below that month folder>)" to last year's file.
    put("2602", "2003", ["旧カルテ(2512\\9\\9003)",
                         "高橋　洋子　2026年02月",
                         "02/02 再診　BP 132/80",
                         "02/16 再診　便秘改善"])
    put("2601", "2003", ["高橋　洋子　2026年01月",
                         "01/19 再診　年末年始の血圧上昇なし"])
    put("2512", "9003", ["高橋　洋子　2025年12月（旧カルテ番号 9003）",
                         "12/08 再診　BP 140/88"], folder_char="9")
    put("2601", "2004", ["旧カルテ(2512\\9\\9004)",
                         "松田　浩二　2026年01月",
                         "01/09 再診　LDL 142",
                         "01/23 再診　尿酸 7.8"])
    put("2512", "9004", ["松田　浩二　2025年12月（旧カルテ番号 9004）",
                         "12/12 再診　リピトール継続"], folder_char="9")
    put("2511", "9004", ["松田　浩二　2025年11月（旧カルテ番号 9004）",
                         "11/14 再診　健診結果持参"], folder_char="9")
    return files


# ---------------------------------------------------------------------------
# The payers' national masters of the demo (C:\kvz\national\), in the layout
# of the files the payers publish: every field quoted, CP932, CR LF, the
# column count of each master. A row for every code the demo's claim files
# use. The columns the rules read hold the values the payers' files of 2024
# give these codes, but for one date of the demo's own (タケプロンカプセル's
# last day, 2026/03/31); the other columns are 0 but the name, the points and
# the dates.
# ---------------------------------------------------------------------------

NATIONAL_DATE = "20260601"     # the date in the files' names and their 変更年月日
COLUMNS = {"s": 150, "y": 40, "t": 38, "b": 46, "z": 19, "c": 30}


def quoted_row(columns, values, default="0"):
    """A row of `columns` quoted fields: values by 1-based column, the others `default`."""
    assert all(1 <= c <= columns for c in values), values
    fields = [str(values.get(c, default)) for c in range(1, columns + 1)]
    assert not any('"' in f for f in fields)
    return ",".join('"' + f + '"' for f in fields)


# Procedure columns by code: 8 データ規格, 13 入院・入院外, 19 病院・診療所, 25 傷病名関連,
# 27/28 実日数・初再診, 29 医薬品関連, 31/33/35 きざみ, 36/37 上限回数, 38/39 注加算コード・通番,
# 41/42 年齢, 50/51 検査等実施判断, 56 外来管理加算, 68 告示等識別 (1 unless given);
# bands: the age add-ons of columns 100-111 (lower, upper, code).
S_COLUMNS = {
    "111000110": ({27: "2", 28: "1", 38: "1101"}, [("00", "06", "111000370")]),
    "111000470": ({13: "2", 42: "03"}, []),
    "112001210": ({13: "2"}, []),
    "112007410": ({13: "2", 27: "2", 28: "2", 38: "1201"}, [("00", "06", "112000970")]),
    "112011010": ({13: "2", 56: "2"}, []),
    "112011310": ({13: "2", 19: "1", 27: "2", 28: "2", 38: "1202", 56: "1"}, [("00", "06", "112006270")]),
    "112015770": ({13: "2", 19: "2", 38: "1201", 39: "3", 68: "7"}, []),
    "113001810": ({13: "2", 19: "2", 25: "5", 36: "2"}, []),
    "113003610": ({13: "2", 27: "2", 28: "2", 42: "B6"}, []),
    "120000410": ({13: "1", 27: "1", 29: "1"}, []),
    "120000710": ({13: "2"}, []),
    "120001210": ({13: "2", 38: "2001"}, [("00", "03", "120002170")]),
    "120001310": ({13: "2", 29: "1"}, []),
    "120001810": ({13: "2", 36: "1", 37: "1"}, []),
    "120002370": ({13: "2"}, []),
    "120002470": ({13: "2", 38: "2002", 39: "2", 42: "03", 68: "7"}, []),
    "120002910": ({13: "2", 38: "2002"}, [("00", "03", "120002470")]),
    "120003570": ({13: "2"}, []),
    "120005610": ({13: "2", 25: "5", 36: "1", 37: "1"}, []),
    "120005710": ({13: "2", 25: "5", 36: "1", 37: "1"}, []),
    "130000510": ({13: "2"}, []),
    "130003510": ({13: "2", 38: "3001"}, [("00", "06", "130003670")]),
    "140000610": ({56: "1"}, []),
    "140002210": ({13: "2", 19: "2", 27: "1", 56: "1"}, []),
    "140005610": ({27: "1", 56: "1"}, []),
    "160000310": ({}, []),
    "160008010": ({50: "1", 51: "2"}, []),
    "160010010": ({36: "2", 50: "1", 51: "2"}, []),
    "160019210": ({50: "1", 51: "3"}, []),
    "160019310": ({50: "1", 51: "3"}, []),
    "160019410": ({50: "1", 51: "3"}, []),
    "160020410": ({50: "1", 51: "3"}, []),
    "160020910": ({50: "1", 51: "3"}, []),
    "160022510": ({50: "1", 51: "3"}, []),
    "160022610": ({50: "1", 51: "3"}, []),
    "160023410": ({50: "1", 51: "3"}, []),
    "160054710": ({50: "1", 51: "5"}, []),
    "160061710": ({36: "1", 37: "1", 50: "2", 51: "1"}, []),
    "160061810": ({36: "1", 37: "1", 50: "2", 51: "2"}, []),
    "160061910": ({36: "1", 37: "1", 50: "2", 51: "3"}, []),
    "160062110": ({36: "1", 37: "1", 50: "2", 51: "5"}, []),
    "160072210": ({38: "6011", 56: "1"},
                  [("00", "AA", "160155290"), ("AA", "03", "160155390"), ("03", "06", "160185890")]),
    "160091310": ({36: "1", 38: "6044", 56: "1"},
                  [("00", "AA", "160155290"), ("AA", "03", "160155390"), ("03", "06", "160185890")]),
    "160095710": ({13: "2", 27: "1", 38: "6001"}, [("00", "06", "160095970")]),
    "160167250": ({50: "1", 51: "3"}, []),
    "160169450": ({50: "1", 51: "5"}, []),
    "160170170": ({36: "1"}, []),
    "160177770": ({8: "125", 27: "1", 31: "1", 33: "1", 35: "1"}, []),
    "160208510": ({27: "1"}, []),
    "170000210": ({}, []),
    "170000410": ({8: "6", 31: "1", 33: "1", 35: "1", 38: "7001"}, []),
    "170027910": ({8: "6", 31: "1", 33: "1", 35: "1", 38: "7001"},
                  [("00", "AA", "170017170"), ("AA", "03", "170017270"), ("03", "06", "170034170")]),
    "180725810": ({13: "2", 27: "1"}, []),
}
# Codes of the claim files that yak.csv leaves out (name, points).
S_NOT_IN_YAK = {"160072210": ("超音波検査（断層撮影法）（胸腹部）", 530)}
Y_NOT_IN_YAK = {"622080801": ("ネキシウムカプセル２０ｍｇ", 15, "72.40")}
Y_NARCOTIC = {"610412026": "5", "611170513": "5"}      # column 14: 5 向精神薬
Y_ABOLISHED = {"612320549": "20260331"}                # column 31 (the demo's own date)
B_SPECIFIC = {code: "05" for code in ("8830247", "8830417", "5319009", "2720001", "4939008", "5350004",
                                        "4139007", "8834632", "4289015", "4273006", "5329002", "8838708",
                                        "5351003", "4289018")}
B_SPECIFIC["0531012"] = "04"                              # column 21 特定疾患等対象区分
B_NEEDS_MODIFIER = {"9249021"}                            # column 19 = 01 単独使用禁止区分
B_INTRACTABLE = {"3580006"}                               # column 43 = 09 難病外来対象区分
B_NOT_IN_DIAG = {"2503005": "糖尿病性腎症"}
Z_NOT_IN_DIAG = {"5124": "陳旧性", "1081": "殿部"}
C_NOT_IN_YAK = {"830000024": "複初算定診療科；", "890000001": ""}


def name_len(name):
    return str(len(name))


def yak_by_code():
    return {code: (name, num) for name, num, code, unit, gen in YAK}


def s_lines():
    yak = yak_by_code()
    out = []
    for code in sorted(S_COLUMNS):
        if code in yak:
            name, num = yak[code]
            points = int(num[1:])
        else:
            name, points = S_NOT_IN_YAK[code]
        cols, bands = S_COLUMNS[code]
        v = {1: "0", 2: "S", 3: code, 4: name_len(name), 5: name, 11: "3", 12: f"{points}.00",
             32: "99999999", 41: "00", 42: "00", 68: "1", 87: NATIONAL_DATE, 88: "99999999"}
        v.update(cols)
        assert len(bands) <= 4
        for b in range(4):
            low, up, addon = bands[b] if b < len(bands) else ("00", "00", "0")
            v[100 + 3 * b], v[101 + 3 * b], v[102 + 3 * b] = low, up, addon
        out.append(quoted_row(COLUMNS["s"], v))
    return out


def y_lines():
    rows = {code: (name, unit, num[1:]) for name, num, code, unit, gen in YAK
            if unit != 0 and code.startswith("6")}
    rows.update({c: v for c, v in Y_NOT_IN_YAK.items()})
    out = []
    for code in sorted(rows):
        name, unit, price = rows[code]
        v = {1: "0", 2: "Y", 3: code, 4: name_len(name), 5: name, 8: str(unit), 11: "1", 12: price,
             14: Y_NARCOTIC.get(code, "0"), 30: NATIONAL_DATE, 31: Y_ABOLISHED.get(code, "99999999")}
        out.append(quoted_row(COLUMNS["y"], v))
    return out


def t_lines():
    out = []
    for name, num, code, unit, gen in sorted(YAK, key=lambda r: r[2]):
        if not code.startswith("7"):
            continue
        v = {1: "0", 2: "T", 3: code, 4: name_len(name), 5: name, 8: str(unit), 12: num[1:],
             28: NATIONAL_DATE, 30: "99999999"}
        out.append(quoted_row(COLUMNS["t"], v))
    return out


def b_lines():
    rows = dict(DISEASES)
    rows.update(B_NOT_IN_DIAG)
    out = []
    for code in sorted(rows):
        name = rows[code]
        v = {1: "0", 2: "B", 3: code, 4: code, 5: name_len(name), 6: name,
             19: "01" if code in B_NEEDS_MODIFIER else "00", 20: "0", 21: B_SPECIFIC.get(code, "00"),
             22: "20020601", 23: NATIONAL_DATE, 24: "99999999",
             43: "09" if code in B_INTRACTABLE else "00"}
        out.append(quoted_row(COLUMNS["b"], v))
    return out


def z_lines():
    rows = dict(MODIFIERS)
    rows.update(Z_NOT_IN_DIAG)
    out = []
    for code in sorted(rows):
        name = rows[code]
        v = {1: "0", 2: "Z", 3: code, 6: name_len(name), 7: name, 16: "99999999"}
        out.append(quoted_row(COLUMNS["z"], v))
    return out


def c_lines():
    rows = {code: text for text, code in COMMENTS}
    rows.update(C_NOT_IN_YAK)
    out = []
    for code in sorted(rows):
        text = rows[code]
        v = {1: "0", 2: "C", 3: code[0], 4: code[1:3], 5: str(int(code[3:])), 6: name_len(text), 7: text,
             21: NATIONAL_DATE, 22: "99999999", 23: code}
        out.append(quoted_row(COLUMNS["c"], v))
    return out


NATIONAL_FILES = [("s_ALL" + NATIONAL_DATE + ".csv", s_lines), ("y_ALL" + NATIONAL_DATE + ".csv", y_lines),
                  ("t_ALL" + NATIONAL_DATE + ".csv", t_lines), ("b_" + NATIONAL_DATE + ".txt", b_lines),
                  ("z_" + NATIONAL_DATE + ".txt", z_lines), ("c_ALL" + NATIONAL_DATE + ".csv", c_lines)]


def check_national(claim_lines):
    """Every code the claim files use is held by the national masters: no
    retired-code but the one meant."""
    held = {"SI": set(S_COLUMNS), "IY": {l.split('","')[2] for l in y_lines()},
            "TO": {l.split('","')[2] for l in t_lines()}, "CO": {l.split('","')[22] for l in c_lines()},
            "SY": {l.split('","')[2] for l in b_lines()}, "MOD": {l.split('","')[2] for l in z_lines()}}
    for fname, lines in claim_lines:
        for ln in lines:
            f = ln.split(",")
            if f[0] in ("SI", "IY", "TO"):
                assert f[3] in held[f[0]], (fname, f[3])
                first = 11 if f[0] == "TO" else 7       # the comment pairs
                for c in (f[first], f[first + 2], f[first + 4]):
                    assert not c or c in held["CO"], (fname, c)
            elif f[0] == "CO":
                assert f[3] in held["CO"], (fname, f[3])
            elif f[0] == "SY":
                assert f[1] in held["SY"], (fname, f[1])
                mods = f[4]
                for i in range(0, len(mods), 4):
                    assert mods[i:i + 4] in held["MOD"], (fname, mods)


# ---------------------------------------------------------------------------
# The electronic point table of the demo (C:\kvz\tensuhyo\): a few rows for
# its own codes in the table's layout (01 27 columns, 02 7, 03-1 … 03-4 10,
# 05 14), each file with a header line, every field quoted.
# ---------------------------------------------------------------------------

TABLE_FROM = "20240601"   # 新設年月日 of the rows

# 01 補助マスター: code, name, (包括単位, group) of ①
HOJO = [("112011310", "外来診療料", 1, "10002"),
        ("113003610", "小児科外来診療料（処方箋を交付）再診時", 1, "10001")]
# 02 包括: group, code, name
HOUKATSU = [("10001", "160000310", "尿一般"), ("10001", "160008010", "末梢血液一般検査"),
            ("10001", "160095710", "Ｂ－Ｖ"), ("10001", "160061710", "尿・糞便等検査判断料"),
            ("10001", "160061810", "血液学的検査判断料"),
            ("10002", "160000310", "尿一般"), ("10002", "160008010", "末梢血液一般検査"),
            ("10002", "140000610", "創傷処置（１００ｃｍ２未満）"),
            ("10002", "140002210", "消炎鎮痛等処置（湿布処置）")]
# 03-n 背反: (code ①, name ①, code ②, name ②, 背反区分) per table
HAIHAN = {
    "03-1": [("111000110", "初診料", "112007410", "再診料", "1"),
             ("120001210", "処方料（その他）", "120002910", "処方箋料（リフィル以外・その他）", "3")],
    "03-2": [("113001810", "特定疾患療養管理料（診療所）", "113707110", "生活習慣病管理料２", "3")],
    "03-3": [],
    "03-4": [],
}
HAIHAN_NAMES = {"03-1": "03-1_haihan_1day.csv", "03-2": "03-2_haihan_month.csv",
                "03-3": "03-3_haihan_sametime.csv", "03-4": "03-4_haihan_week.csv"}
# 05 算定回数: code, name, unit code, unit name, count
SANTEI = [("113001810", "特定疾患療養管理料（診療所）", "131", "月", 2),
          ("160010010", "ＨｂＡ１ｃ", "131", "月", 1),
          ("160091310", "骨塩定量検査（ＤＥＸＡ法による腰椎撮影）", "145", "４月", 1)]


def point_table_files():
    files = {}
    head01 = {1: "変更区分", 2: "診療行為コード", 3: "省略名称", 4: "包括単位１", 5: "グループ番号１",
              6: "包括単位２", 7: "グループ番号２", 8: "包括単位３", 9: "グループ番号３",
              10: "背反識別（１日）", 11: "背反識別（同一月）", 12: "背反識別（同時）", 13: "背反識別（１週間）",
              21: "算定回数限度", 26: "新設年月日", 27: "廃止年月日"}
    rows = [quoted_row(27, head01, "")]
    pair_codes = {c for t in HAIHAN.values() for r in t for c in (r[0], r[2])}
    count_codes = {r[0] for r in SANTEI}
    for code, name, unit, group in HOJO:
        v = {1: "0", 2: code, 3: name, 4: str(unit), 5: group, 6: "0", 7: "0", 8: "0", 9: "0",
             10: "1" if code in pair_codes else "0", 21: "1" if code in count_codes else "0",
             26: TABLE_FROM, 27: "99999999"}
        rows.append(quoted_row(27, v))
    files["01_hojo_master.csv"] = rows
    rows = [quoted_row(7, {1: "変更区分", 2: "グループ番号", 3: "診療行為コード", 4: "省略名称",
                           5: "特例条件", 6: "新設年月日", 7: "廃止年月日"}, "")]
    for group, code, name in HOUKATSU:
        rows.append(quoted_row(7, {1: "0", 2: group, 3: code, 4: name, 5: "0", 6: TABLE_FROM, 7: "99999999"}))
    files["02_houkatsu.csv"] = rows
    for number, pairs in HAIHAN.items():
        rows = [quoted_row(10, {1: "変更区分", 2: "診療行為コード１", 3: "省略名称１", 4: "診療行為コード２",
                                5: "省略名称２", 6: "背反区分", 7: "特例条件", 8: "予備", 9: "新設年月日",
                                10: "廃止年月日"}, "")]
        for a, an, b, bn, keeps in pairs:
            rows.append(quoted_row(10, {1: "0", 2: a, 3: an, 4: b, 5: bn, 6: keeps, 7: "0", 8: "",
                                        9: TABLE_FROM, 10: "99999999"}))
        files[HAIHAN_NAMES[number]] = rows
    rows = [quoted_row(14, {1: "変更区分", 2: "診療行為コード", 3: "省略名称", 4: "算定単位コード",
                            5: "算定単位名称", 6: "算定回数", 7: "特例条件", 13: "新設年月日", 14: "廃止年月日"}, "")]
    for code, name, unit, unit_name, count in SANTEI:
        rows.append(quoted_row(14, {1: "0", 2: code, 3: name, 4: unit, 5: unit_name, 6: str(count), 7: "0",
                                    13: TABLE_FROM, 14: "99999999"}))
    files["05_santei_kaisu.csv"] = rows
    return files


# The checks' settings of the demo (quillet.ini, beside kvz.ini).
QUILLET_INI = ["; 青葉内科クリニック（デモ）の確認の設定",
               "; 全国マスタ・電子点数表・前の月の請求の置き場（デモのドライブ C）",
               "national-masters=C:\\kvz\\national\\",
               "point-table=C:\\kvz\\tensuhyo\\",
               "earlier-claims=C:\\kvz\\claims\\"]


# ---------------------------------------------------------------------------
# Writing the tree
# ---------------------------------------------------------------------------

# Fields of each claim record, from the record kind on; a comma inside a value
# would shift them.
FIELD_COUNTS = {"IR": 10, "RE": 38, "HO": 15, "KO": 12, "SY": 8, "SI": 44, "IY": 44,
                "TO": 48, "CO": 5, "GO": 4}


def check_fields(fname, lines):
    for ln in lines:
        f = ln.split(",")
        assert len(f) == FIELD_COUNTS[f[0]], (fname, ln)


def main():
    root = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else HERE
    c_root = os.path.join(root, "c")
    work = os.path.join(c_root, "kvz", "work")
    if os.path.isdir(c_root):
        shutil.rmtree(c_root)
    os.makedirs(work)

    write_lines(os.path.join(root, "kvz.ini"),
                ["wpath=C:\\kvz\\work\\", "editor=C:\\Program Files\\Hidemaru\\Hidemaru.exe"])

    write_lines(os.path.join(work, "yak.csv"), yak_lines())
    write_lines(os.path.join(work, "drdi.csv"), drdi_lines())
    write_lines(os.path.join(work, "drdisy.csv"), drdisy_lines())
    write_lines(os.path.join(work, "diag.ref"), diag_lines())
    write_lines(os.path.join(work, "comment.yak"), comment_lines())

    write_lines(os.path.join(root, "quillet.ini"), QUILLET_INI)

    written = []
    for fname, payer, receipts, more in (("jcsvs.uke", "1", build_shaho(), payers_rules_shaho),
                                         ("jcsvk.uke", "2", build_kokuho(), payers_rules_kokuho),
                                         ("jcsvkou.uke", "2", build_kouki(), payers_rules_kouki),
                                         ("jcsvkk.uke", "2", build_kokugo(), None)):
        if more:
            receipts += more(len(receipts) + 1)
        lines = claim_file(payer, receipts)
        check_fields(fname, lines)
        write_lines(os.path.join(work, fname), lines)
        written.append((fname, lines))

    claims = os.path.join(c_root, "kvz", "claims")
    for (month, fname), (payer, claim_ym, receipts) in earlier_claim_files().items():
        lines = claim_file(payer, receipts, claim_ym)
        check_fields(fname, lines)
        write_lines(os.path.join(claims, month, fname), lines)
        written.append((month + "/" + fname, lines))

    check_national(written)
    national = os.path.join(c_root, "kvz", "national")
    for fname, rows in NATIONAL_FILES:
        lines = rows()
        kind = fname[0]
        assert all(l.count('","') == COLUMNS[kind] - 1 for l in lines), fname
        write_lines(os.path.join(national, fname), lines)
    tensuhyo = os.path.join(c_root, "kvz", "tensuhyo")
    for fname, lines in point_table_files().items():
        write_lines(os.path.join(tensuhyo, fname), lines)

    for md, lines in rx_files().items():
        write_lines(os.path.join(work, f"Syoho{md}.txt"), lines)

    for rel, lines in patient_files().items():
        write_lines(os.path.join(c_root, rel), lines)


if __name__ == "__main__":
    main()
