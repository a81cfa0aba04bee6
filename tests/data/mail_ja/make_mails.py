#!/usr/bin/env python3
"""Writes the Japanese sample mails of this folder, headers as mail clients
and list servers write them today (Python's email package does the MIME
encoding and folding). Run it from anywhere; it rewrites the .txt files here.
"""
from email import policy
from email.header import Header
from email.headerregistry import Address
from email.message import EmailMessage
from email.mime.text import MIMEText
from pathlib import Path

HERE = Path(__file__).resolve().parent
DATE = "Sun, 20 Dec 2026 21:00:00 +0900"


def iso2022jp_mail(subject, sender, to, body, extra=()):
    """A mail as Japanese clients have long sent it: ISO-2022-JP throughout."""
    mail = MIMEText(body, "plain", "iso-2022-jp")
    mail["Subject"] = subject if isinstance(subject, Header) else Header(subject, "iso-2022-jp")
    mail["From"] = sender
    mail["To"] = to
    mail["Date"] = DATE
    for name, value in extra:
        mail[name] = value
    return mail.as_bytes(policy=policy.compat32.clone(linesep="\r\n"))


def utf8_mail(subject, sender, to, body, extra=()):
    """A mail as current clients send it: UTF-8, folded at 78 columns."""
    mail = EmailMessage(policy=policy.SMTP)
    mail["Subject"] = subject
    mail["From"] = sender
    mail["To"] = to
    mail["Date"] = DATE
    for name, value in extra:
        mail[name] = value
    mail.set_content(body)
    return mail.as_bytes()


def jis_name(name, address):
    return "%s <%s>" % (Header(name, "iso-2022-jp").encode(), address)


MAILS = {
    # A subject in ISO-2022-JP: its base64 text holds "ISO" and "GyRC".
    "iso2022jp_subject.txt": iso2022jp_mail(
        "【定例】会議のお知らせ", jis_name("佐藤 一郎", "ichiro@example.co.jp"), "taro@example.jp",
        "来週の会議は三階で行います。\n"),
    # A long UTF-8 subject: the folding splits it into two encoded-words on
    # two lines, and 議事録 is cut between them.
    "utf8_split_subject.txt": utf8_mail(
        "来週の定例会議の議事録と資料のご確認をお願いいたします",
        Address("鈴木 花子", "hanako", "example.org"), "taro@example.jp", "資料を添付しました。\n"),
    # A display name long enough that From is folded before the address, and
    # the address written in other letter case than the partner's.
    "from_folded.txt": utf8_mail(
        "ご無沙汰しております",
        Address("山田 由紀（株式会社サンプル商事 営業部 第二課）", "Yuki.Yamada", "Example.NE.JP"),
        "taro@example.jp", "お元気ですか。\n"),
    # The mail of a user whose address ends the partner's: not the partner.
    "from_longer_address.txt": utf8_mail(
        "お知らせ", Address("山田 真由紀", "mayuki.yamada", "example.ne.jp"), "taro@example.jp", "本文\n"),
    # A To folded over three lines, the list's address on the third.
    "list_to.txt": iso2022jp_mail(
        "旅行の計画", jis_name("高橋 次郎", "jiro@example.jp"),
        ", ".join([jis_name("伊藤 三郎", "saburo@example.jp"), jis_name("渡辺 四郎", "shiro@example.jp"),
                   "travel-club@lists.example.jp"]), "集合は八時です。\n"),
    # A list server's tag inside the encoded subject.
    "tag_in_word.txt": iso2022jp_mail(
        Header("[tanka-ml:0042] 今月の歌会", "iso-2022-jp"), "kajin@example.jp",
        "tanka-ml@lists.example.jp", "今月の題は「雪」です。\n",
        extra=[("X-ML-Name", "tanka-ml"), ("X-Mail-Count", "0042")]),
    # A subject about a hall (ホール), which a rule on a sale (セール) must
    # not take: the two differ in the case bit of one byte.
    # Mac and phone clients write 〜 as WAVE DASH (U+301C); a rule typed on
    # Windows holds the same character as FULLWIDTH TILDE.
    "wave_dash_subject.txt": utf8_mail(
        "12月1日〜3日の休業のお知らせ", "shop@example.jp", "taro@example.jp", "本文\n"),
    "hall_subject.txt": utf8_mail(
        "市民ホールの予約について", "office@example.jp", "taro@example.jp", "本文\n"),
}


def raw_shift_jis_mail():
    """An old client's mail: the subject in raw Shift_JIS, never encoded."""
    lines = [
        "From: old-client@example.jp",
        "To: taro@example.jp",
        "Subject: 【お知らせ】忘年会の出欠",
        "Date: " + DATE,
        "MIME-Version: 1.0",
        "Content-Type: text/plain; charset=Shift_JIS",
        "Content-Transfer-Encoding: 8bit",
        "",
        "出欠をお知らせください。",
        "",
    ]
    return "\r\n".join(lines).encode("cp932")


def main():
    MAILS["raw_shift_jis_subject.txt"] = raw_shift_jis_mail()
    for name, data in MAILS.items():
        (HERE / name).write_bytes(data)


if __name__ == "__main__":
    main()
