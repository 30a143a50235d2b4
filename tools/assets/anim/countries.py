# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
"""The six continent tables of the country lists, row by row, with the flag each row shows.

Each entry is (display name, ISO 3166 code of the flag-icons picture). A code of None means the
flag is drawn by flags.py itself (row 0, the unknown sign, and countries that package lacks).
"""

EUROPE = [
    ("Unknown", None), ("Russia", "ru"), ("Albania", "al"), ("Andorra", "ad"), ("Austria", "at"),
    ("Belarus", "by"), ("Belgium", "be"), ("Bosnia & Herzegovina", "ba"), ("Bulgaria", "bg"),
    ("Croatia", "hr"), ("Czech Republic", "cz"), ("Denmark", "dk"), ("Estonia", "ee"),
    ("Faroe Islands", "fo"), ("Finland", "fi"), ("France", "fr"), ("Germany", "de"),
    ("Gibraltar", "gi"), ("Greece", "gr"), ("Guernsey", "gg"), ("Hungary", "hu"),
    ("Iceland", "is"), ("Ireland", "ie"), ("Isle of Man", "im"), ("Italy", "it"), ("Jersey", "je"),
    ("Latvia", "lv"), ("Liechtenstein", "li"), ("Lithuania", "lt"), ("Luxembourg", "lu"),
    ("Macedonia", "mk"), ("Malta", "mt"), ("Moldova", "md"), ("Monaco", "mc"),
    ("Netherlands", "nl"), ("Norway", "no"), ("Poland", "pl"), ("Portugal", "pt"),
    ("Romania", "ro"), ("San Marino", "sm"), ("Serbia-Montenegro", None), ("Slovakia", "sk"),
    ("Slovenia", "si"), ("Spain", "es"), ("Sweden", "se"), ("Switzerland", "ch"),
    ("Ukraine", "ua"), ("Vatican City", "va"), ("United Kingdom", "gb"),
]

ASIA = [
    ("Unknown", None), ("Afghanistan", "af"), ("Armenia", "am"), ("Azerbaijan", "az"),
    ("Bahrain", "bh"), ("Bangladesh", "bd"), ("Bhutan", "bt"),
    ("British Indian Ocean Territory", "io"), ("Brunei", "bn"), ("Cambodia", "kh"),
    ("China", "cn"), ("Cyprus", "cy"), ("East Timor", "tl"), ("Georgia", "ge"),
    ("Hong Kong", "hk"), ("India", "in"), ("Indonesia", "id"), ("Iran", "ir"), ("Iraq", "iq"),
    ("Israel", "il"), ("Japan", "jp"), ("Jordan", "jo"), ("Kazakhstan", "kz"), ("Kuwait", "kw"),
    ("Kyrgyzstan", "kg"), ("Laos", "la"), ("Lebanon", "lb"), ("Macau", "mo"),
    ("Malaysia", "my"), ("Maledives", "mv"), ("Mongolia", "mn"), ("Myanmar", "mm"),
    ("Nepal", "np"), ("North Korea", "kp"), ("Oman", "om"), ("Pakistan", "pk"),
    ("Philippines", "ph"), ("Qatar", "qa"), ("Saudi Arabia", "sa"), ("Singapore", "sg"),
    ("South Korea", "kr"), ("Sri-Lanka", "lk"), ("Syria", "sy"), ("Taiwan", "tw"),
    ("Tajikistan", "tj"), ("Thailand", "th"), ("Turkey", "tr"), ("Turkmenistan", "tm"),
    ("United Arab Emirates", "ae"), ("Uzbekistan", "uz"), ("Vietnam", "vn"), ("Yemen", "ye"),
]

NORTH_AMERICA = [
    ("Unknown", None), ("Anguilla", "ai"), ("Antigua and Barbuda", "ag"), ("Aruba", "aw"),
    ("Bahamas", "bs"), ("Barbados", "bb"), ("Belize", "bz"), ("Bermuda", "bm"),
    ("British Virgin Islands", "vg"), ("Canada", "ca"), ("Cayman Islands", "ky"),
    ("Costa Rica", "cr"), ("Cuba", "cu"), ("Dominica", "dm"), ("Dominican Republic", "do"),
    ("El Salvador", "sv"), ("Greenland", "gl"), ("Grenada", "gd"), ("Guatemala", "gt"),
    ("Haiti", "ht"), ("Honduras", "hn"), ("Jamaica", "jm"), ("Martinique", "mq"),
    ("Mexico", "mx"), ("Montserrat", "ms"), ("Nicaragua", "ni"), ("Panama", "pa"),
    ("Puerto Rico", "pr"), ("Saint Kitts and Nevis", "kn"), ("Saint Lucia", "lc"),
    ("Saint Pierre and Miquelon", "pm"), ("Saint Vincent and the Grenadines", "vc"),
    ("Trinidad and Tobago", "tt"), ("Turks and Caicos Islands", "tc"), ("USA", "us"),
    ("Virgin Islands", "vi"),
]

SOUTH_AMERICA = [
    ("Unknown", None), ("Argentina", "ar"), ("Bolivia", "bo"), ("Brazil", "br"), ("Chile", "cl"),
    ("Colombia", "co"), ("Equador", "ec"), ("Falkland Islands", "fk"), ("Guyana", "gy"),
    ("Paraquay", "py"), ("Peru", "pe"), ("South Georgia", "gs"), ("Suriname", "sr"),
    ("Uruquay", "uy"), ("Venezuela", "ve"),
]

OCEANIA = [
    ("Unknown", None), ("American Samoa", "as"), ("Australia", "au"), ("Cook Islands", "ck"),
    ("Fiji", "fj"), ("French Polynesia", "pf"), ("Guam", "gu"), ("Kiribati", "ki"),
    ("Marshall Islands", "mh"), ("Micronesia", "fm"), ("Nauru", "nr"), ("New Zealand", "nz"),
    ("Niue", "nu"), ("Norfolk Island", "nf"), ("Northern Mariana Islands", "mp"),
    ("Palau", "pw"), ("Papua New Guinea", "pg"), ("Pitcairn Islands", "pn"), ("Samoa", "ws"),
    ("Solomon Islands", "sb"), ("Tonga", "to"), ("Tuvalu", "tv"), ("Vanuatu", "vu"),
    ("Wallis and Futuna", "wf"),
]

AFRICA = [
    ("Unknown", None), ("Algeria", "dz"), ("Angola", "ao"), ("Benin", "bj"), ("Botswana", "bw"),
    ("Burkina Faso", "bf"), ("Burundi", "bi"), ("Cameroon", "cm"), ("Cape Verde", "cv"),
    ("Central African Republic", "cf"), ("Chad", "td"), ("Comoros", "km"),
    ("Congo Republic", "cg"), ("Congo Democratic Republic", "cd"), ("Djibouti", "dj"),
    ("Egypt", "eg"), ("Equatorial Guinea", "gq"), ("Eritrea", "er"), ("Ethiopia", "et"),
    ("Gabon", "ga"), ("Gambia", "gm"), ("Ghana", "gh"), ("Guinea", "gn"),
    ("Guinea-Bissau", "gw"), ("Ivory Coast (Cote Divoire)", "ci"), ("Kenya", "ke"),
    ("Lesotho", "ls"), ("Liberia", "lr"), ("Libya", "ly"), ("Madagascar", "mg"),
    ("Malawi", "mw"), ("Mali", "ml"), ("Mauretania", "mr"), ("Mauritius", "mu"),
    ("Morocco", "ma"), ("Mozambique", "mz"), ("Namibia", "na"), ("Niger", "ne"),
    ("Nigeria", "ng"), ("Rwanda", "rw"), ("Saint Helena", "sh-hl"),
    ("Sao Tome and Principe", "st"), ("Senegal", "sn"), ("Seychelles", "sc"),
    ("Sierra Leone", "sl"), ("Somalia", "so"), ("South Africa", "za"), ("Sudan", "sd"),
    ("Swaziland", "sz"), ("Tanzania", "tz"), ("Togo", "tg"), ("Tunisia", "tn"),
    ("Uganda", "ug"), ("Zambia", "zm"), ("Zimbabwe", "zw"),
]

# (picture list name, continent name, rows) in continent-digit order 1 ... 6.
CONTINENTS = [
    ("ILEuro", "Europe", EUROPE),
    ("ILAsia", "Asia", ASIA),
    ("ILNAme", "North America", NORTH_AMERICA),
    ("ILSAme", "South America", SOUTH_AMERICA),
    ("ILOcea", "Oceania", OCEANIA),
    ("ILAfri", "Africa", AFRICA),
]
