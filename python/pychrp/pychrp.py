"""Chroma ratio of measured colour patches against their references, in percent.

The arrays hold the rows L*, a*, b* and one column per patch. A chart of 24
patches is rated on its first 18 (the colour patches, without the grey row).
"""


def chrp(lab_img=None, lab_ref=None, color_cnt=None):
    if color_cnt == 24:
        lab_ref = lab_ref[:, 0:18]
        lab_img = lab_img[:, 0:18]
    a_ref = lab_ref[1, :]
    b_ref = lab_ref[2, :]
    a_img = lab_img[1, :]
    b_img = lab_img[2, :]
    _chrp = 100 * (a_img ** 2 + b_img ** 2) ** 0.5 / (a_ref ** 2 + b_ref ** 2) ** 0.5
    return _chrp
