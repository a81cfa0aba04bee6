// The mails and rule mixes of the receipt filter's benchmarks, natively and
// through the DLL under Wine: each mix is 500 rules that a user could have
// for other lists and people, none of which takes its mail.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct RuleText {
  std::string headerName;
  std::string searchText;
};

struct RuleMix {
  const char* name;
  const std::string* mail;
  std::vector<RuleText> rules;
};

inline constexpr int kMixRules = 500;

inline std::string Numbered(const char* prefix, int number, const char* suffix = "") {
  std::string digits = std::to_string(1000 + number).substr(1);
  return prefix + digits + suffix;
}

inline std::string MailOf(const std::vector<std::string>& headerLines) {
  std::string mail;
  for (const std::string& line : headerLines) mail += line + "\r\n";
  return mail + "\r\nHello,\r\n\r\nthe notes are attached.\r\n";
}

// A list's mail of 59 header lines, its Subject, From and To encoded as
// Japanese mail carries them.
inline const std::string& ListMail() {
  static const std::string mail = [] {
    std::vector<std::string> lines = {"Return-Path: <list-bounces@lists.example.org>",
                                      "Delivered-To: taro@example.jp"};
    for (int i = 0; i < 12; ++i) {
      std::string n = std::to_string(i);
      lines.push_back("Received: from relay" + n + ".example.net (relay" + n +
                      ".example.net [192.0.2." + n + "])");
      lines.push_back("\tby mx.example.jp with ESMTP id " + std::to_string(1000 + i));
    }
    const char* rest[] = {
        "Date: Sun, 20 Dec 2026 21:00:00 +0900",
        "From: =?iso-2022-jp?b?GyRCOzNFRBsoQiAbJEIyVjtSGyhC?= <hanako@example.org>",
        "To: =?utf-8?b?6Yi05pyoIOWkqumDjg==?= <taro@example.jp>",
        "Cc: jiro@example.jp, saburo@example.jp",
        "Subject: [example-list 1234] Re: =?utf-8?b?5p2l6YCx44Gu5Lya6K2w44Gu6K2w5LqL?=",
        " =?utf-8?b?6Yyy44Gr44Gk44GE44Gm44CB44GU56K66KqN44KS44GK6aGY44GE44GX44G+44GZ?=",
        "Message-ID: <20261220210000.12345@lists.example.org>",
        "In-Reply-To: <20261219100000.555@example.jp>",
        "References: <20261219100000.555@example.jp>",
        "MIME-Version: 1.0",
        "Content-Type: text/plain; charset=ISO-2022-JP",
        "Content-Transfer-Encoding: 7bit",
        "X-Mailer: Example Mailer 3.1",
        "X-ML-Name: example-list",
        "X-Mail-Count: 1234",
        "X-ML-Info: http://lists.example.org/",
        "List-Id: example-list.lists.example.org",
        "List-Post: <mailto:example-list@lists.example.org>",
        "List-Help: <mailto:example-list-request@lists.example.org?subject=help>",
        "List-Unsubscribe: <mailto:example-list-request@lists.example.org?subject=unsubscribe>",
        "Precedence: bulk",
        "X-Spam-Status: No, score=-1.0",
        "X-Spam-Level: ",
        "X-Priority: 3",
        "Importance: normal",
        "Sender: example-list-bounces@lists.example.org",
        "Errors-To: example-list-bounces@lists.example.org",
        "X-Original-To: taro@example.jp",
        "X-Virus-Scanned: clean",
        "Status: RO",
        "X-UIDL: 0123456789abcdef",
        "Organization: Example Co., Ltd.",
        "User-Agent: Example/1.0",
        "Reply-To: example-list@lists.example.org",
    };
    lines.insert(lines.end(), std::begin(rest), std::end(rest));
    return MailOf(lines);
  }();
  return mail;
}

// The names of the 45 X- lines of XHeaderMail, without their colons.
inline const std::vector<std::string>& XHeaderNames() {
  static const std::vector<std::string> names = {
      "X-Mailer",
      "X-ML-Name",
      "X-ML-Count",
      "X-ML-Info",
      "X-Mail-Count",
      "X-Spam-Status",
      "X-Spam-Level",
      "X-Spam-Flag",
      "X-Spam-Score",
      "X-Spam-Checker-Version",
      "X-Priority",
      "X-MSMail-Priority",
      "X-MimeOLE",
      "X-Original-To",
      "X-Originating-IP",
      "X-Virus-Scanned",
      "X-Virus-Status",
      "X-UIDL",
      "X-Received",
      "X-Google-Smtp-Source",
      "X-Gm-Message-State",
      "X-Google-DKIM-Signature",
      "X-MS-Exchange-Organization-SCL",
      "X-MS-Has-Attach",
      "X-MS-TNEF-Correlator",
      "X-Forwarded-To",
      "X-Forwarded-For",
      "X-Beenthere",
      "X-Mailman-Version",
      "X-List-Received-Date",
      "X-Sequence",
      "X-Loop",
      "X-Authentication-Warning",
      "X-Envelope-From",
      "X-Envelope-To",
      "X-Delivered-To",
      "X-Accept-Language",
      "X-Enigmail-Version",
      "X-Antivirus",
      "X-Antivirus-Status",
      "X-Sender",
      "X-Apparently-To",
      "X-Message-Flag",
      "X-Face",
      "X-Complaints-To",
  };
  return names;
}

// A mail of 60 header lines, 45 of them X- lines.
inline const std::string& XHeaderMail() {
  static const std::string mail = [] {
    std::vector<std::string> lines = {
        "Return-Path: <list-bounces@lists.example.org>",
        "Delivered-To: taro@example.jp",
        "Received: from relay1.example.net (relay1.example.net [192.0.2.1])",
        "\tby mx.example.jp with ESMTP id 1001",
        "Date: Sun, 20 Dec 2026 21:00:00 +0900",
        "From: =?iso-2022-jp?b?GyRCOzNFRBsoQiAbJEIyVjtSGyhC?= <hanako@example.org>",
        "To: =?utf-8?b?6Yi05pyoIOWkqumDjg==?= <taro@example.jp>",
        "Cc: jiro@example.jp",
        "Subject: [example-list 1234] Re: =?utf-8?b?5p2l6YCx44Gu5Lya6K2w44Gu6K2w5LqL?=",
        " =?utf-8?b?6Yyy44Gr44Gk44GE44Gm44CB44GU56K66KqN44KS44GK6aGY44GE44GX44G+44GZ?=",
        "Message-ID: <20261220210000.12345@lists.example.org>",
        "MIME-Version: 1.0",
        "Content-Type: text/plain; charset=ISO-2022-JP",
        "Content-Transfer-Encoding: 7bit",
        "List-Id: example-list.lists.example.org",
    };
    for (size_t i = 0; i < XHeaderNames().size(); ++i)
      lines.push_back(XHeaderNames()[i] + ": value " + std::to_string(i) + " of the example list");
    return MailOf(lines);
  }();
  return mail;
}

// Rules on names the list's mail has, with texts it lacks, and on names it
// does not have; `count` of them, from rule `first` on.
inline void AddListRules(std::vector<RuleText>& rules, int first, int count) {
  const char* present[] = {
      "From:", "To:", "Subject:", "X-ML-Name:", "List-Id:", "Sender:", "Cc:", "Reply-To:"};
  const char* absent[] = {
      "X-Mailing-List:", "X-Beenthere:", "Mailing-List:", "X-List:", "Delivered-By:"};
  for (int i = first; i < first + count; ++i)
    rules.push_back({i % 2 ? present[i / 2 % 8] : absent[i / 2 % 5], Numbered("other-list-", i)});
}

inline const std::vector<RuleMix>& RuleMixes() {
  static const std::vector<RuleMix> mixes = [] {
    std::vector<RuleMix> made;
    RuleMix lists = {"lists and people", &ListMail(), {}};
    AddListRules(lists.rules, 0, kMixRules);
    made.push_back(lists);

    // 250 names beginning with X-: five that the mail has, the others
    // longer forms of the mail's X- names that it lacks, so that they share
    // up to 30 bytes with its lines; then 250 rules as in the first mix.
    RuleMix xNames = {"250 X- names, 45 X- lines", &XHeaderMail(), {}};
    for (const char* name :
         {"X-ML-Name:", "X-Beenthere:", "X-Sequence:", "X-Mailman-Version:", "X-Spam-Status:"})
      xNames.rules.push_back(
          {name, Numbered("other-list-", static_cast<int>(xNames.rules.size()))});
    for (int i = static_cast<int>(xNames.rules.size()); i < kMixRules / 2; ++i) {
      const std::string& stem = XHeaderNames()[i % XHeaderNames().size()];
      xNames.rules.push_back({stem + Numbered("-", i, ":"), Numbered("other-list-", i)});
    }
    AddListRules(xNames.rules, kMixRules / 2, kMixRules / 2);
    made.push_back(xNames);

    // Every X- line of the mail named by rules (with its colon, without it,
    // and a longer name it lacks): each of the 45 values is decoded.
    RuleMix everyX = {"every X- line named", &XHeaderMail(), {}};
    for (const std::string& name : XHeaderNames())
      for (const std::string& form : {name + ":", name, name + "-Old:"})
        everyX.rules.push_back(
            {form, Numbered("other-list-", static_cast<int>(everyX.rules.size()))});
    for (int i = static_cast<int>(everyX.rules.size()); i < kMixRules / 2; ++i)
      everyX.rules.push_back({Numbered("X-List-", i, ":"), Numbered("other-list-", i)});
    AddListRules(everyX.rules, kMixRules / 2, kMixRules / 2);
    made.push_back(everyX);

    // One header for every rule: a user sorting many lists by their tags.
    RuleMix subjects = {"500 rules on Subject:", &ListMail(), {}};
    for (int i = 0; i < kMixRules; ++i)
      subjects.rules.push_back({"Subject:", Numbered("[other-list ", i, "]")});
    made.push_back(subjects);

    // Every rule a name of its own that the mail lacks, all beginning alike.
    RuleMix ownNames = {"500 names of their own", &ListMail(), {}};
    for (int i = 0; i < kMixRules; ++i)
      ownNames.rules.push_back({Numbered("X-Filter-", i, ":"), Numbered("other-list-", i)});
    made.push_back(ownNames);
    return made;
  }();
  return mixes;
}

}  // namespace bench
