#!/usr/bin/env python3
"""Writes DXF files of release 12 with the ezdxf library into the folder given: one per entity
kind the importer reads, and one with coloured layers and every kind together; seeds of the DXF
fuzz target (./test --fuzz)."""
import os
import sys

import ezdxf


def save(folder, name, add):
    doc = ezdxf.new('R12')
    for layer, colour in (('WALLS', 1), ('Doors', 3), ('GLASS', 150)):
        doc.layers.new(layer, dxfattribs={'color': colour})
    add(doc.modelspace())
    doc.saveas(os.path.join(folder, 'ezdxf_' + name + '.dxf'))


def mesh(msp):
    m = msp.add_polymesh(size=(3, 4), dxfattribs={'flags': 16 | 1})
    for i in range(3):
        for j in range(4):
            m.set_mesh_vertex((i, j), (i, j, i * j))


def polyface(msp):
    f = msp.add_polyface()
    f.append_face([(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)])
    f.append_face([(0, 0, 0), (1, 0, 0), (0, 0, 1)])


def polylines(msp):
    msp.add_polyline2d([(0, 0, 0, 0, 1), (4, 0, 0, 0, 0), (4, 4, 0, 0, -0.5)], format='xyseb', close=True,
                       dxfattribs={'thickness': 2, 'elevation': (0, 0, 3)})
    msp.add_polyline2d([(0, 0), (10, 0), (10, 10)],
                       dxfattribs={'default_start_width': 2, 'default_end_width': 1})


def everything(msp):
    msp.add_line((0, 0, 0), (10, 0, 0), dxfattribs={'thickness': 2, 'layer': 'WALLS'})
    msp.add_circle((0, 0), 1, dxfattribs={'color': 5, 'extrusion': (0, 0, -1)})
    msp.add_arc((0, 0), 2, 350, 10, dxfattribs={'thickness': 1, 'layer': 'Doors'})
    msp.add_solid([(0, 0), (1, 0), (0, 1), (1, 1)])
    msp.add_trace([(0, 0), (1, 0), (0, 1), (1, 1)], dxfattribs={'thickness': 2})
    msp.add_3dface([(0, 0, 1), (1, 0, 1), (1, 1, 1), (0, 1, 1)], dxfattribs={'invisible': 5})
    polylines(msp)
    mesh(msp)
    polyface(msp)
    msp.add_point((1, 2, 3))
    msp.add_text('A')


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    save(folder, 'line', lambda m: m.add_line((0, 0, 0), (10, 0, 0), dxfattribs={'thickness': 2}))
    save(folder, 'circle', lambda m: m.add_circle((0, 0), 1, dxfattribs={'thickness': 1}))
    save(folder, 'arc', lambda m: m.add_arc((0, 0), 2, 350, 10, dxfattribs={'thickness': 1}))
    save(folder, 'solid', lambda m: m.add_solid([(0, 0), (1, 0), (0, 1), (1, 1)]))
    save(folder, 'face', lambda m: m.add_3dface([(0, 0, 1), (1, 0, 1), (1, 1, 1), (0, 1, 1)]))
    save(folder, 'polylines', polylines)
    save(folder, 'mesh', mesh)
    save(folder, 'polyface', polyface)
    save(folder, 'everything', everything)


if __name__ == '__main__':
    main()
