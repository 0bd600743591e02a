"""Chroma ratio of measured colour patches against their references, in percent.

The arrays hold the rows L*, a*, b* and one column per patch. A chart of 24
patches is rated on its first 18 (the colour patches, without the grey row).
Arrays without patches, values that are not finite and a reference without
chroma raise ValueError naming the argument.
"""


def chrp(lab_img=None, lab_ref=None, color_cnt=None):
    if color_cnt == 24:
        lab_ref = lab_ref[:, 0:18]
        lab_img = lab_img[:, 0:18]
    a_ref = lab_ref[1, :]
    b_ref = lab_ref[2, :]
    a_img = lab_img[1, :]
    b_img = lab_img[2, :]
    for name, a, b in (("lab_img", a_img, b_img), ("lab_ref", a_ref, b_ref)):
        if a.size == 0:
            raise ValueError("chrp: %s holds no patch" % name)
        if not ((abs(a) <= 1e30) & (abs(b) <= 1e30)).all():
            raise ValueError("chrp: %s holds an a* or b* that is not a finite Lab value" % name)
    if a_img.shape != a_ref.shape:
        raise ValueError("chrp: lab_img holds %d patches, lab_ref %d" % (a_img.size, a_ref.size))
    neutral = list((a_ref == 0) & (b_ref == 0))
    if True in neutral:
        raise ValueError("chrp: patch %d of lab_ref has no chroma (a* = b* = 0), so no ratio to it"
                         % neutral.index(True))
    _chrp = 100 * (a_img ** 2 + b_img ** 2) ** 0.5 / (a_ref ** 2 + b_ref ** 2) ** 0.5
    return _chrp
