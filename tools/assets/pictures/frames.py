NAMES = []


def items():
    return []
