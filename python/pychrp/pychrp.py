"""Chroma ratio of measured colour patches against their references, in percent.

The arrays hold the rows L*, a*, b* and one column per patch. A chart of 24
patches is rated on its first 18 (the colour patches, without the grey row).
The arguments are numpy arrays of real numbers of 3 rows and as many columns
(ArgumentShapeError, an IndexError as well, for fewer rows); an a* or b*
outside -500 to 500, an L* outside 0 to 100, no patch, a reference without
chroma and a count that is not a whole number from 1 to the patches given
(None: all) raise ValueError naming the argument, as the colour error and the
LUT statistics that read the same colours do. L* is not used.
"""


def chrp(lab_img=None, lab_ref=None, color_cnt=None):
    from argument_domains import count, lab, lab_columns
    measured = lab_columns(lab_img, "chrp", "lab_img")
    reference = lab_columns(lab_ref, "chrp", "lab_ref")
    if measured.shape != reference.shape:
        raise ValueError("chrp: lab_img holds %d patches, lab_ref %d" % (measured.shape[1], reference.shape[1]))
    if measured.shape[1] == 0:
        raise ValueError("chrp: lab_img holds no patch")
    for name, colours in (("lab_img", measured), ("lab_ref", reference)):
        # L* is not read, but one outside 0 to 100 is no colour.
        lab(colours[0], colours[1], colours[2], "chrp", name)
    if color_cnt is not None:
        count(color_cnt, "chrp", "color_cnt", most=measured.shape[1])
    if color_cnt == 24:
        lab_ref = lab_ref[:, 0:18]
        lab_img = lab_img[:, 0:18]
    a_ref = lab_ref[1, :]
    b_ref = lab_ref[2, :]
    a_img = lab_img[1, :]
    b_img = lab_img[2, :]
    neutral = list((a_ref == 0) & (b_ref == 0))
    if True in neutral:
        raise ValueError("chrp: patch %d of lab_ref has no chroma (a* = b* = 0), so no ratio to it"
                         % neutral.index(True))
    _chrp = 100 * (a_img ** 2 + b_img ** 2) ** 0.5 / (a_ref ** 2 + b_ref ** 2) ** 0.5
    return _chrp
